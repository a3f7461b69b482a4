#!/usr/bin/env bash
# The generic engine's outcomes other than a plain installation, each with
# its exit code and a snapshot of files and registry:
#
#   zorsetup_outcomes.sh <ZorSetup.exe> <zorpack> <lumaglimpse_testkit.exe>
#
# - an unknown switch: exit 1, nothing changed, the reason in /LOG=;
# - /D= with spaces (unquoted, two blanks kept): the plan's files, values
#   and shortcuts, in that folder;
# - a package damaged in its third file: exit 4, the machine as it was, and
#   the log says what was rolled back;
# - the uninstaller started without /S, its question left with Cancel: exit 2, nothing
#   changed, and its file back in the install folder;
# - a file in use at uninstall: exit 3010, everything else gone, the file
#   registered for removal at restart;
# - /?: the switches and exit codes in a message box, exit 0;
# - a version.dll planted beside the package and beside Uninstall.exe, with
#   Wine told to prefer a library in the program's folder as Windows does:
#   the installation and the uninstall work, and neither loads it
#   ($ZOR_PLANTED_LIBRARY, which marks the processes that load it).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/zorsetup_lib.sh"
e2e_with_display "$@"
zorsetup_start zorsetup_outcomes "$@"

v10=$(package 1.0)
log='C:\windows\temp\zorsetup.log'
log_unix=$windows/temp/zorsetup.log
before=$(full_snapshot)

# --- an unknown switch ---------------------------------------------------------
run_engine "$v10" /S /BOGUS "/LOG=$log"
expect_rc 1 "an unknown switch"
same_snapshot "$before" "$(full_snapshot)" "an unknown switch changes nothing"
grep -q 'BOGUS' "$log_unix" && pass "the log names the unknown switch" || fail "the log does not name /BOGUS"

# --- a package damaged in its third file ---------------------------------------
json=$("$zorpack" list "$v10" --json) || e2e_die "zorpack list failed"
read -r offset size < <(python3 -c '
import json, sys
d = json.load(sys.stdin)
files = []
def walk(node):
    if node is None: return
    if node.get("kind") == "file": files.append(node)
    for c in node.get("children", []): walk(c)
for g in d["fileGroups"]: walk(g.get("tree"))
files.sort(key=lambda f: f["offset"])
third = files[2]
print(third["offset"], third["packedSize"])' <<<"$json")
damaged=$products/damaged.exe
cp "$v10" "$damaged"
# The stream's last four bytes are its Adler-32: the file expands whole, and
# only its check at the end fails, after the files before it are in place.
printf '\xde\xad\xbe\xef' | dd of="$damaged" bs=1 seek=$((offset + size - 4)) conv=notrunc status=none
run_engine "$damaged" /S "/LOG=$log"
expect_rc 4 "a package damaged in its third file"
same_snapshot "$before" "$(full_snapshot)" "the damaged package's installation rolled back to the machine as it was"
grep -qi 'rolled back' "$log_unix" && pass "the log says what was rolled back" || fail "the log says nothing of a rollback"

# --- /D= with spaces -----------------------------------------------------------
install_win='C:\Apps\My  Sketch'
install_rel='Apps/My  Sketch'
install=$drive/$install_rel
install_parents_rel=('Apps')
# The command line exactly as typed: the folder unquoted, two blanks in it.
run_line "$(winepath -w "$v10" 2>/dev/null) /S /LOG=$log /D=C:\Apps\My  Sketch"
expect_rc 0 "an install with /D=C:\\Apps\\My  Sketch"
moved_plan=$(plan_lines "$v10" | sed -e 's#Program Files/Acme/Sketch#Apps/My  Sketch#' \
  -e 's#C:\\Program Files\\Acme\\Sketch#C:\\Apps\\My  Sketch#g')
installed=$(full_snapshot)
check_installed "$moved_plan" "$before" "$installed"

# --- the uninstaller, answered "No" --------------------------------------------
wine "$install/Uninstall.exe" /UNINSTALL </dev/null >/dev/null 2>&1 &
uninstaller=$!
# Its question is the wizard's first page (text 2007); Cancel leaves.
asked=$(win "$testkit" wait 30 "Sketch Setup" 1201 "contains=remove Sketch" + click 5 "Sketch Setup" 2)
wait "$uninstaller"
rc=$?
settle
[[ $asked == *clicked* ]] && pass "the uninstaller asks before removing" || fail "the question: $asked"
expect_rc 2 "the uninstaller answered No"
same_snapshot "$installed" "$(full_snapshot)" "an uninstall answered No changes nothing"

# --- a file in use at uninstall ------------------------------------------------
wine "$testkit" hold "$install_win\\Sketch.exe" 12 </dev/null >"$products/hold.out" 2>&1 &
holder=$!
for ((n = 0; n < 100; n++)); do grep -q held "$products/hold.out" && break; sleep 0.2; done
run_engine "$install/Uninstall.exe" /UNINSTALL /S "/LOG=$log"
expect_rc 3010 "an uninstall that meets a file in use"
pending=$(wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations 2>/dev/null |
  tr -d '\r')
grep -q 'Sketch.exe' <<<"$pending" && pass "the file in use waits for the restart" ||
  fail "Sketch.exe is not registered for removal at restart: $pending"
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null
left=$(added "$before" "$(full_snapshot)")
want=$(printf '%s\n' "d Apps" "d $install_rel" "f $install_rel/Sketch.exe" | LC_ALL=C sort)
[[ $left == "$want" ]] && pass "only the file in use and its folders are left" ||
  { fail "left after the uninstall:"; echo "$left" >&2; }

# --- /? ------------------------------------------------------------------------
wine "$engine" '/?' </dev/null >/dev/null 2>&1 &
helper=$!
shown=$(win "$testkit" press Setup 30 1)
wait "$helper"
rc=$?
expect_rc 0 "/?"
for word in /S /D= /LOG= /LANG= /NORESTART /UNINSTALL /ALLOWDOWNGRADE 3010; do
  grep -qF -- "$word" <<<"$shown" || fail "/? does not show $word"
done
pass "/? shows the switches"

# --- a library planted beside the package and the uninstaller -----------------
[[ -f ${ZOR_PLANTED_LIBRARY:-} ]] || e2e_die "no planted library: ZOR_PLANTED_LIBRARY=${ZOR_PLANTED_LIBRARY:-}"
marker=$drive/planted-library.txt
downloads=$products/downloads
mkdir -p "$downloads"
cp "$v10" "$downloads/sketch-setup.exe"
cp "$ZOR_PLANTED_LIBRARY" "$downloads/version.dll"
export WINEDLLOVERRIDES="version=n,b"
run_engine "$downloads/sketch-setup.exe" /S "/LOG=$log"
expect_rc 0 "an install beside a planted version.dll"
default_install="$drive/Program Files/Acme/Sketch"
cp "$ZOR_PLANTED_LIBRARY" "$default_install/version.dll"
run_engine "$default_install/Uninstall.exe" /UNINSTALL /S "/LOG=$log"
expect_rc 0 "an uninstall beside a planted version.dll"
unset WINEDLLOVERRIDES
[[ ! -e $default_install/Uninstall.exe ]] && pass "the uninstaller removed the product" ||
  fail "Uninstall.exe is still there"
if [[ -e $marker ]]; then
  fail "the planted library was loaded by: $(iconv -f UTF-16LE -t UTF-8 "$marker" | tr -d '\r' | tr '\n' ' ')"
else
  pass "neither the package nor the uninstaller loads a library planted beside it"
fi
e2e_finish
