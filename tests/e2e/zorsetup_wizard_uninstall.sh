#!/usr/bin/env bash
# The uninstaller speaks the language the product was installed in:
#
#   zorsetup_wizard_uninstall.sh <en|de|ja> <ZorSetup.exe> <zorpack> <lumaglimpse_testkit.exe>
#
# Notely is installed silently with /LANG=1033 (`en`), /LANG=1031 (`de`),
# or as a copy whose second language is Japanese with /LANG=1041 (`ja`).
# Uninstall.exe, which carries no package, then asks its question, shows
# its progress and its finish page in that language's words from Notely's
# string table (the frame's caption, the heading, the question and the
# buttons), and the removal leaves the machine as it was, the kept words
# included. Installed again, and removed while another program holds the
# uninstaller (so it cannot move out of its folder and stays for the
# restart), it ends on the restart page in the same language, with the
# restart it needs scheduled, and exit code 3010 (/NORESTART). Each page
# is photographed.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/zorsetup_wizard_lib.sh"
e2e_with_display "$@"
wizard_language "${1:-}" ||
  { echo "usage: $0 <en|de|ja> <ZorSetup.exe> <zorpack> <lumaglimpse_testkit.exe>" >&2; exit 2; }
shift
wizard_start_test "zorsetup_wizard_uninstall_$code" "$@"

pkg=$(notely 2.0)
log='C:\windows\temp\uninstall.log'
log_unix=$windows/temp/uninstall.log
before=$(full_snapshot)
run_engine "$pkg" /S "/LANG=$lang_arg"
expect_rc 0 "a silent installation in language $lang_arg"
[[ -f $install/Uninstall.lng ]] && pass "the uninstaller's words are kept beside it" ||
  fail "no Uninstall.lng in $install"

wizard_lang "$lang_arg"
wizard_run "$install/Uninstall.exe" /UNINSTALL "/LOG=$log"
expect "the uninstaller asks in the installed language: caption, heading, question, buttons" \
  wait "$long" "$W" 1100 "text=$(text 2008)" + wait "$short" "$W" 1201 "text=$(text 2007)" \
  + wait "$short" "$W" 1 "text=$(text 1002)" + wait "$short" "$W" 2 "text=$(text 1004)" \
  + wait "$short" "$W" 1 focused
shot "1-question-$code"
keys "Enter removes" enter
page "the finish page says the product is removed, in the installed language" 1200 1804
expect "its text and Finish in the same words" \
  wait "$short" "$W" 1201 "text=$(text 1805)" + wait "$short" "$W" 1 "text=$(text 1005)"
shot "2-finish-$code"
keys "Enter finishes" enter
wizard_exit 0 "the uninstaller's wizard"
grep -q "speaks language $lang_arg" "$log_unix" && pass "the log names the language the uninstaller speaks" ||
  fail "the log does not name the uninstaller's language: $(grep -i speaks "$log_unix")"
grep -q 'does not fit' "$log_unix" && fail "a text did not fit: $(grep 'does not fit' "$log_unix")" ||
  pass "every text fits its control"
same_snapshot "$(outside_temp <<<"$before")" "$(full_snapshot | outside_temp)" \
  "the removal left the machine as before the installation"

# Held by another program, the uninstaller cannot move out of its folder:
# the removal runs in place and leaves it for the restart.
run_engine "$pkg" /S "/LANG=$lang_arg"
expect_rc 0 "the silent installation again"
hold_uninstaller
wizard_run "$install/Uninstall.exe" /UNINSTALL /NORESTART "/LOG=$log"
expect "the question" wait "$long" "$W" 1100 "text=$(text 2008)"
keys "Enter removes" enter
page "the restart page follows the removal, in the installed language" 1200 1900
expect "restart later is chosen (/NORESTART), in the same words" \
  wait "$short" "$W" 1201 "text=$(text 1901)" + wait "$short" "$W" 1 "text=$(text 1005)"
shot "3-restart-$code"
keys "Enter finishes, restarting later" enter
wizard_exit 3010 "the uninstaller that stays for the restart"
left_for_restart
grep -q 'cannot be moved' "$log_unix" && pass "the uninstaller ran in its folder" ||
  fail "the uninstaller did not stay in its folder: $(grep -i 'uninstaller' "$log_unix" | tail -3)"

e2e_finish
