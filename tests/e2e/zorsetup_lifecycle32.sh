#!/usr/bin/env bash
# The 32-bit generic engine on 64-bit Windows, in one prefix:
#
#   zorsetup_lifecycle32.sh <32-bit ZorSetup.exe> <zorpack> <lumaglimpse_testkit.exe>
#
# Acme Sketch installed silently lands in the 32-bit Program Files and adds
# exactly what `zorpack plan --32` says; its registry values are in the
# 32-bit view and none is in the 64-bit one; the uninstall entry's
# QuietUninstallString removes everything it made. A version.dll planted
# beside the package and beside the uninstaller ($ZOR_PLANTED_LIBRARY, the
# win32 tree's), with Wine told to prefer it as Windows does, is loaded by
# neither. Skipped, saying why, when
# this machine has no 32-bit Wine or the win32 tree is not built.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../wine/env.sh"
if reason=$(zor_wine32_missing); then echo "SKIP: $reason"; exit 77; fi
[[ -f ${1:-} ]] || { echo "SKIP: no 32-bit ZorSetup.exe at '${1:-}': build the win32 preset first"; exit 77; }
source "$here/zorsetup_lib.sh"
e2e_with_display "$@"
zorsetup_start zorsetup_lifecycle32 "$@"
[[ $engine_bits == 32 ]] || e2e_die "$engine is not a 32-bit program"

v10=$(package 1.0)
plan10=$(plan_lines "$v10")
grep -q '^f Program Files (x86)/Acme/Sketch/Sketch.exe$' <<<"$plan10" && pass "the plan puts it in the 32-bit Program Files" ||
  fail "the plan's files: $(grep '^f ' <<<"$plan10")"

[[ -f ${ZOR_PLANTED_LIBRARY:-} ]] || e2e_die "no planted library: ZOR_PLANTED_LIBRARY=${ZOR_PLANTED_LIBRARY:-}"
downloads=$products/downloads
mkdir -p "$downloads"
cp "$v10" "$downloads/sketch-setup.exe"
cp "$ZOR_PLANTED_LIBRARY" "$downloads/version.dll"
export WINEDLLOVERRIDES="version=n,b"

before=$(full_snapshot)
run_engine "$downloads/sketch-setup.exe" /S
expect_rc 0 "a silent install of 1.0 by the 32-bit engine, beside a planted version.dll"
installed=$(full_snapshot)
check_installed "$plan10" "$before" "$installed"
reg_key_exists "$product_key" 32 && reg_key_exists "$uninstall_key" 32 &&
  pass "the product key and uninstall entry are in the 32-bit view" || fail "the 32-bit view lacks the product's keys"
! reg_key_exists "$product_key" 64 && ! reg_key_exists "$uninstall_key" 64 &&
  pass "nothing in the 64-bit registry view" || fail "the product's keys are in the 64-bit registry view"

quiet=$(reg_values "$uninstall_key" 32 | sed -n 's/^QuietUninstallString|REG_SZ|//p')
[[ $quiet == *'Program Files (x86)'* ]] && pass "the uninstall entry names the uninstaller in the 32-bit Program Files" ||
  fail "QuietUninstallString: $quiet"
cp "$ZOR_PLANTED_LIBRARY" "$install/version.dll"
run_line "$quiet"
expect_rc 0 "the QuietUninstallString, beside a planted version.dll"
unset WINEDLLOVERRIDES
if [[ -e $drive/planted-library.txt ]]; then
  fail "the planted library was loaded by: $(iconv -f UTF-16LE -t UTF-8 "$drive/planted-library.txt" | tr -d '\r' | tr '\n' ' ')"
else
  pass "neither the package nor the uninstaller loads a library planted beside it"
fi
want=$( {
  echo "$before"
  echo "d $install_rel"
  echo "d ${install_parents_rel[0]}"
  echo "f $install_rel/version.dll"
} | LC_ALL=C sort)
same_snapshot "$want" "$(full_snapshot)" "the uninstall leaves the machine as it was, but for the planted library"
e2e_finish
