#!/usr/bin/env bash
# Runs killed with SIGKILL part-way lose nothing:
#
#   zorsetup_killed.sh <ZorSetup.exe> <zorpack> <lumaglimpse_testkit.exe>
#
# Acme Sketch is made large (240 small files and one of 12 MB in bulk\,
# with other content in each version). An install of 1.0, an upgrade to
# 1.1 and an uninstall are each killed at three moments, chosen by what
# the run has done so far as the disk shows it: while the large file is
# being written beside its place, with about half the small files done,
# and once the last of them is done. After each kill the next run of the
# same kind is run to its end, and the machine (every file of C: with
# its content, both registry views) is compared with that of a run that
# was never killed; the uninstall that follows leaves the machine as it
# was before anything was installed. No temporary or kept copy of the
# engine's ("~zi", "~zk") stays anywhere.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/zorsetup_lib.sh"
e2e_with_display "$@"
zorsetup_start zorsetup_killed "$@"

small_files=240
# big_package VERSION: Acme Sketch VERSION with the bulk folder; prints its path.
big_package() {
  local version=$1 dir=$products/src-$1
  "$here_e2e/zorsetup_product.sh" "$dir" "$version" || e2e_die "cannot describe Acme Sketch $version"
  python3 - "$dir/common/bulk" "$version" "$small_files" <<'EOF' || e2e_die "cannot write the bulk files"
import os, random, sys
folder, version, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
os.makedirs(folder, exist_ok=True)
rng = random.Random(version)
for i in range(count):
    with open(os.path.join(folder, "part%04d.dat" % i), "wb") as f:
        f.write(("%s part %d\n" % (version, i)).encode() * 400)
with open(os.path.join(folder, "large.bin"), "wb") as f:
    f.write(rng.randbytes(12 << 20))
EOF
  "$zorpack" build "$dir/sketch.json" -o "$products/sketch-$version.exe" --engine "$engine" -q >&2 ||
    e2e_die "cannot build Acme Sketch $version"
  echo "$products/sketch-$version.exe"
}

v10=$(big_package 1.0)
v11=$(big_package 1.1)
bulk=$install/bulk
journal=$drive/ProgramData/ZorSetup/Acme\ Sketch/Run.journal

# The machine: files and folders of C: with the digest of every file of the
# install folder, and the registry.
machine() {
  full_snapshot
  [[ -d $install ]] && (cd "$install" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r md5sum | sed 's/^/c /')
}
engine_leftovers() { (cd "$drive" && find . -name '~zi*' -o -name '~zk*') | LC_ALL=C sort; }
small_done() { find "$bulk" -maxdepth 1 -name 'part*.dat' 2>/dev/null | wc -l; }
# Small files of the version the upgrade brings.
small_upgraded() { grep -l -s -m1 '^1\.1 part' "$bulk"/part*.dat 2>/dev/null | wc -l; }

# The three moments of each kind of run, each a condition the disk shows.
writing_large() { compgen -G "$bulk/~zi*" >/dev/null; }
install_half() { (($(small_done) >= small_files / 2)); }
install_last() { (($(small_done) >= small_files)); }
upgrade_half() { (($(small_upgraded) >= small_files / 2)); }
upgrade_last() { (($(small_upgraded) >= small_files)); }
uninstall_half() { (($(small_done) <= small_files / 2)); }
uninstall_last() { ((!$(small_done))) && [[ ! -e $bulk/large.bin ]]; }
uninstall_moved() { [[ ! -e $install/Uninstall.exe ]]; }

# kill_when CONDITION WHAT EXE ARGUMENTS...: starts the engine, kills it
# (SIGKILL to the Windows process) as soon as CONDITION holds, and says
# whether the run was still under way then (its journal was there).
kill_when() {
  local condition=$1 what=$2 victim waited=0
  shift 2
  wine "$@" </dev/null >/dev/null 2>&1 &
  victim=$!
  until $condition; do
    if ! kill -0 "$victim" 2>/dev/null; then
      fail "$what: the run ended before the moment came"
      return 1
    fi
    sleep 0.005
    ((++waited > 24000)) && { kill -KILL "$victim"; fail "$what: the moment did not come in 120 s"; return 1; }
  done
  kill -KILL "$victim"
  wait "$victim" 2>/dev/null
  settle
  [[ -f $journal ]] && pass "$what: killed with its journal on disk" ||
    fail "$what: killed, but no journal was left to finish it"
}

# checked_rerun WANT REPAIRED WHAT EXE ARGUMENTS...: the next run to its
# end, then the machine against WANT, or against REPAIRED when the killed
# run had committed and the next run was a repair of what it finished.
checked_rerun() {
  local want=$1 repaired=$2 what=$3 now
  shift 3
  run_engine "$@" /S
  expect_rc 0 "$what: the next run"
  now=$(machine)
  if [[ $now == "$repaired" && $now != "$want" ]]; then
    pass "$what: the machine is that of a run never killed, then repaired"
  else
    same_snapshot "$want" "$now" "$what: the machine is that of a run never killed"
  fi
  [[ -z $(engine_leftovers) ]] && pass "$what: no temporary or kept copy is left" ||
    fail "$what: left $(engine_leftovers | tr '\n' ' ')"
  [[ ! -e $journal ]] && pass "$what: the journal is gone" || fail "$what: the journal is still there"
}

# The machines of runs never killed.
before=$(machine)
run_engine "$v10" /S
expect_rc 0 "the install of 1.0"
installed=$(machine)
run_engine "$v10" /S
expect_rc 0 "the repair of 1.0"
installed_repaired=$(machine)
run_engine "$v11" /S
expect_rc 0 "the upgrade to 1.1"
upgraded=$(machine)
run_engine "$v11" /S
expect_rc 0 "the repair of 1.1"
upgraded_repaired=$(machine)
run_engine "$install/Uninstall.exe" /S /UNINSTALL
expect_rc 0 "the uninstall"
same_snapshot "$before" "$(machine)" "the uninstall leaves the machine as before"
removed_machine=$(machine)

# --- installs ------------------------------------------------------------------
for moment in writing_large install_half install_last; do
  what="install killed at $moment"
  kill_when "$moment" "$what" "$v10" /S || continue
  checked_rerun "$installed" "$installed_repaired" "$what" "$v10"
  run_engine "$install/Uninstall.exe" /S /UNINSTALL
  expect_rc 0 "$what: the uninstall"
  same_snapshot "$before" "$(machine)" "$what: the uninstall leaves the machine as before"
done

# --- upgrades ------------------------------------------------------------------
run_engine "$v10" /S
expect_rc 0 "the install of 1.0 for the upgrades"
for moment in writing_large upgrade_half upgrade_last; do
  what="upgrade killed at $moment"
  kill_when "$moment" "$what" "$v11" /S || continue
  # Rolled back or carried forward, the next upgrade ends as one never
  # killed; then 1.0 again for the next moment (a downgrade is refused, so
  # by uninstall and install).
  checked_rerun "$upgraded" "$upgraded_repaired" "$what" "$v11"
  run_engine "$install/Uninstall.exe" /S /UNINSTALL
  expect_rc 0 "$what: the uninstall"
  same_snapshot "$before" "$(machine)" "$what: the uninstall leaves the machine as before"
  run_engine "$v10" /S
done

# --- uninstalls ----------------------------------------------------------------
now=$(machine)
[[ $now == "$installed" || $now == "$installed_repaired" ]] && pass "1.0 is installed for the uninstalls" ||
  same_snapshot "$installed" "$now" "1.0 is installed for the uninstalls"
for moment in uninstall_moved uninstall_half uninstall_last; do
  what="uninstall killed at $moment"
  kill_when "$moment" "$what" "$install/Uninstall.exe" /S /UNINSTALL || continue
  # The uninstaller may be away (moved aside when the kill came): the next
  # run that knows the product is then the setup package, which finishes
  # the killed run first. Either way the uninstall is then done to its end.
  if [[ -e $install/Uninstall.exe ]]; then
    run_engine "$install/Uninstall.exe" /S /UNINSTALL
  else
    run_engine "$v10" /S
    expect_rc 0 "$what: the setup package finishes the killed run"
    [[ -e $install/Uninstall.exe ]] && run_engine "$install/Uninstall.exe" /S /UNINSTALL
  fi
  expect_rc 0 "$what: the uninstall"
  same_snapshot "$removed_machine" "$(machine)" "$what: the machine is as before the install"
  [[ -z $(engine_leftovers) ]] && pass "$what: no temporary or kept copy is left" ||
    fail "$what: left $(engine_leftovers | tr '\n' ' ')"
  run_engine "$v10" /S
done
e2e_finish
