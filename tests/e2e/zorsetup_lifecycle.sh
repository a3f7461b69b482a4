#!/usr/bin/env bash
# The generic engine carries a product's life through, in one prefix:
#
#   zorsetup_lifecycle.sh <ZorSetup.exe> <zorpack> <lumaglimpse_testkit.exe>
#
# Acme Sketch 1.0 installed silently to its default folder adds exactly
# what `zorpack plan` of its package says (files, folders, registry values
# in the 64-bit view, shortcuts with their four texts, the uninstall entry)
# and nothing else; run again it puts back a lost file and keeps an edited one
# with its own beside it (NAME.new); 1.1 upgrades it in
# place and drops the file 1.1 no longer has, leaving what a fresh 1.1
# would; 1.0 is then refused (exit 1) and changes nothing, unless
# /ALLOWDOWNGRADE; the entry's QuietUninstallString, started as the list
# of installed programs starts it, removes everything the installations
# made, keeps the file the user added and its folders, and the uninstaller
# is gone at once (no restart).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/zorsetup_lib.sh"
e2e_with_display "$@"
zorsetup_start zorsetup_lifecycle "$@"

v10=$(package 1.0)
v11=$(package 1.1)
plan10=$(plan_lines "$v10")
plan11=$(plan_lines "$v11")
log='C:\windows\temp\zorsetup.log'
log_unix=$windows/temp/zorsetup.log

# --- install -----------------------------------------------------------------
before=$(full_snapshot)
run_engine "$v10" /S "/LOG=$log"
expect_rc 0 "a silent install of 1.0"
installed=$(full_snapshot)
check_installed "$plan10" "$before" "$installed"
# The 64-bit engine writes the 64-bit view only: nothing below WOW6432Node.
! reg_key_exists "$product_key" 32 && ! reg_key_exists "$uninstall_key" 32 &&
  pass "nothing in the 32-bit registry view" || fail "the product's keys are in the 32-bit registry view"
[[ $(cat "$install/Sketch.exe") == $'MZ Acme Sketch 1.0\r' ]] && pass "Sketch.exe has the packed bytes" ||
  fail "Sketch.exe holds $(cat -A "$install/Sketch.exe")"
[[ -s $log_unix ]] && iconv -f UTF-8 -t UTF-8 "$log_unix" >/dev/null && pass "/LOG= holds UTF-8 lines" ||
  fail "no UTF-8 log at $log"
grep -q 'Exit code 0' "$log_unix" && pass "the log ends with the exit code" || fail "the log lacks the exit code"
# The German group is not installed (system language English); the English one is.
grep -q '^f Program Files/Acme/Sketch/Strings.txt$' <<<"$plan10" && [[ $(cat "$install/Strings.txt") == $'Hello\r' ]] &&
  pass "the English group's file, not the German one" || fail "Strings.txt: $(cat "$install/Strings.txt" 2>&1)"

# --- repair ------------------------------------------------------------------
rm -f "$install/docs/Manual.txt"
printf 'edited' >"$install/ReadMe.txt"
run_engine "$v10" /S "/LOG=$log"
expect_rc 0 "1.0 over 1.0 (repair)"
[[ $(cat "$install/ReadMe.txt") == edited && $(cat "$install/ReadMe.txt.new") == $'Acme Sketch 1.0: read me\r' ]] &&
  pass "the repair kept the edited ReadMe.txt and put its own beside it" ||
  fail "after the repair: ReadMe.txt $(cat "$install/ReadMe.txt"), ReadMe.txt.new $(cat "$install/ReadMe.txt.new" 2>&1)"
# The user takes the product's version. The uninstall log now also names
# the ".new" file the repair made, so the log's digest in the entry differs.
mv -f "$install/ReadMe.txt.new" "$install/ReadMe.txt"
repaired=$(full_snapshot)
same_snapshot "$(grep -v -e EstimatedSize -e ZorLogDigest <<<"$installed")" \
  "$(grep -v -e EstimatedSize -e ZorLogDigest <<<"$repaired")" "the repair puts back exactly the installation"

# --- upgrade -----------------------------------------------------------------
run_engine "$v11" /S "/LOG=$log"
expect_rc 0 "1.1 over 1.0 (upgrade)"
upgraded=$(full_snapshot)
[[ ! -e $install/old.txt ]] && pass "the upgrade removed old.txt, which 1.1 no longer has" ||
  fail "old.txt is still there after the upgrade"
check_installed "$plan11" "$before" "$upgraded"

# --- downgrade ---------------------------------------------------------------
run_engine "$v10" /S "/LOG=$log"
expect_rc 1 "1.0 over 1.1 (downgrade)"
same_snapshot "$upgraded" "$(full_snapshot)" "a refused downgrade changes nothing"
grep -q 'ALLOWDOWNGRADE' "$log_unix" && pass "the log says how to downgrade anyway" ||
  fail "the log does not name /ALLOWDOWNGRADE"
run_engine "$v10" /S /ALLOWDOWNGRADE "/LOG=$log"
expect_rc 0 "1.0 over 1.1 with /ALLOWDOWNGRADE"
[[ -f $install/old.txt ]] && key_lines "$product_key" | grep -qxF "$product_key|Version|REG_SZ|1.0" &&
  pass "the downgrade put 1.0 in place" || fail "the downgrade did not install 1.0"

# --- uninstall ---------------------------------------------------------------
printf 'my notes\r\n' >"$install/notes.txt"
quiet=$(reg_values "$uninstall_key" 64 | sed -n 's/^QuietUninstallString|REG_SZ|//p')
[[ $quiet == \"*\"* ]] && pass "QuietUninstallString quotes the uninstaller's path" || fail "QuietUninstallString: $quiet"
run_line "$quiet"
expect_rc 0 "the QuietUninstallString"
after=$(full_snapshot)
want=$( {
  echo "$before"
  echo "d Program Files/Acme"
  echo "d Program Files/Acme/Sketch"
  echo "f Program Files/Acme/Sketch/notes.txt"
} | LC_ALL=C sort)
same_snapshot "$want" "$after" "the uninstall leaves the machine as before, with the user's file and its folders"
[[ ! -e $install/Uninstall.exe ]] && pass "the uninstaller is gone without a restart" ||
  fail "Uninstall.exe is still in the install folder"
pending=$(wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations 2>/dev/null |
  tr -d '\r' | grep -i 'Sketch' || true)
[[ -z $pending ]] && pass "nothing of the install folder waits for a restart" || fail "waiting for a restart: $pending"
e2e_finish
