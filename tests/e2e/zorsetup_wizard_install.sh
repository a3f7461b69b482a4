#!/usr/bin/env bash
# An installation of Notely through the generic engine's wizard, with the
# keyboard alone, in one of its two languages, then its maintenance:
#
#   zorsetup_wizard_install.sh <en|de|ja> <ZorSetup.exe> <zorpack> <lumaglimpse_testkit.exe>
#
# The language page comes first with English preselected (the system's);
# `de` picks German there with the down arrow and every later page shows
# the German string table's words; `ja` does the same with a copy of the
# product whose second language is Japanese. The splash ends by itself; Enter goes
# on, Alt+A accepts the licence (Next is locked until then), the name and
# organisation are typed, Enter installs and Enter finishes. What is
# installed is what `zorpack plan` of the package says for that language,
# with the typed name in the registry. In English the test then runs the
# package again for the maintenance page: Repair (a deleted file comes
# back), Upgrade by a newer package, and Remove, which leaves the machine
# as it was before the installation; the other languages open the
# maintenance page in their words (the wizard starts in the language the
# product was installed in, on an English system) and leave it (exit code
# 2, nothing changed). Every page is photographed.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/zorsetup_wizard_lib.sh"
e2e_with_display "$@"
wizard_language "${1:-}" ||
  { echo "usage: $0 <en|de|ja> <ZorSetup.exe> <zorpack> <lumaglimpse_testkit.exe>" >&2; exit 2; }
shift
wizard_start_test "zorsetup_wizard_install_$code" "$@"

pkg=$(notely 2.0)
log='C:\windows\temp\wizard.log'
log_unix=$windows/temp/wizard.log
before=$(full_snapshot)
wizard_run "$pkg" "/LOG=$log"

# --- language ------------------------------------------------------------------
page "the language page comes first" 1200 1100
expect "the language list has the keyboard, English (the system's) chosen" \
  wait "$short" "$W" 1227 focused + wait "$short" "$W" 1 "text=$(text 1002)" + wait "$short" "$W" 3 disabled
shot "1-language-en"
if [[ $code != en ]]; then
  english=$W
  keys "the down arrow picks the second language" down
  wizard_lang "$lang_arg"
  expect "the frame speaks the second language at once: caption, heading, buttons" \
    window "$long" "$W" shown + wait "$short" "$W" 1200 "text=$(text 1100)" + wait "$short" "$W" 2 "text=$(text 1004)"
  kit window 0 "$english" gone >/dev/null && pass "no window keeps the English caption" ||
    fail "a window is still called \"$english\""
  shot "1-language-$code"
fi
keys "Enter leaves the language page" enter

# --- splash, introduction, information -------------------------------------------
expect "the splash page shows its picture, the buttons hidden" \
  wait "$long" "$W" 1228 visible + wait "$short" "$W" 1 hidden + wait "$short" "$W" 2 hidden
shot "2-splash-$code"
page "the splash ends by itself on the introduction" 1200 1200
expect "introduction: its text, Back back to the language page" \
  wait "$short" "$W" 1201 "text=$(text 1201)" + wait "$short" "$W" 3 enabled + wait "$short" "$W" 1 focused
shot "3-introduction-$code"
keys "Enter on the introduction" enter
page "the information page" 1100 1300
expect "the information text of the language is shown" wait "$short" "$W" 1202 not-text= + wait "$short" "$W" 1201 "text=$(text 1301)"
shot "4-information-$code"
keys "Enter on the information page" enter

# --- licence -------------------------------------------------------------------
page "the licence page" 1100 1400
expect "the licence: Next locked, \"I do not accept\" chosen, Print there" \
  wait "$short" "$W" 1 disabled + wait "$short" "$W" 1204 checked + wait "$short" "$W" 1203 unchecked \
  + wait "$short" "$W" 1205 "text=$(text 1008)" + wait "$short" "$W" 1202 not-text=
shot "5-license-$code"
keys "Enter while the licence is not accepted does nothing" enter
expect "still on the licence page" wait "$short" "$W" 1203 visible
keys "Alt+A accepts" alt+a
expect "Next is free once accepted" wait "$short" "$W" 1 enabled + wait "$short" "$W" 1203 checked
keys "Enter after accepting" enter

# --- registration, folder -------------------------------------------------------
page "the registration page" 1100 1500
expect "registration: the name field has the keyboard" \
  wait "$short" "$W" 1206 "text=$(text 1503)" + wait "$short" "$W" 1208 "text=$(text 1504)" + wait "$short" "$W" 1207 focused
keys "typing the name and, after Tab, the organisation" a n n tab a c m e
expect "the fields hold what was typed" wait "$short" "$W" 1207 text=ann + wait "$short" "$W" 1209 text=acme
shot "6-registration-$code"
keys "Enter after the registration" enter
page "the folder page" 1100 1600
expect "folder: the default folder, the space lines, Next reads Install" \
  wait "$short" "$W" 1211 "text=$install_win" + wait "$short" "$W" 1210 "text=$(text 1602)" \
  + wait "$short" "$W" 1213 not-text= + wait "$short" "$W" 1214 not-text= + wait "$short" "$W" 1 "text=$(text 1003)"
shot "7-folder-$code"
keys "Enter installs" enter

# --- progress, finish -------------------------------------------------------------
page "the finish page" 1200 1800
expect "finish: Finish, no Back or Cancel, \"Start Notely\" offered and not checked" \
  wait "$short" "$W" 1 "text=$(text 1005)" + wait "$short" "$W" 2 hidden + wait "$short" "$W" 3 hidden \
  + wait "$short" "$W" 1219 "text=$(text 1802)" + wait "$short" "$W" 1219 unchecked
shot "9-finish-$code"
keys "Enter finishes" enter
wizard_exit 0 "the installation through the wizard"
installed=$(full_snapshot)
check_installed "$(wizard_plan "$pkg" ann acme --lang "$lang_arg")" "$before" "$installed"
grep -q 'Exit code 0' "$log_unix" && pass "the /LOG= file ends with the exit code" || fail "the log lacks the exit code"
grep -q 'does not fit' "$log_unix" && fail "a text did not fit: $(grep 'does not fit' "$log_unix")" ||
  pass "every text fitted its control"

# --- maintenance: repair --------------------------------------------------------------
maintenance_page() {
  page "the language page again" 1200 1100
  keys "Enter keeps the language" enter
  page "the maintenance page" 1100 2000
}

# The other languages photograph the maintenance page in their words and
# leave it; the runs below are the same in every language. The wizard opens
# in the language the product was installed in, not the system's English.
if [[ $code != en ]]; then
  wizard_lang "$lang_arg"
  wizard_run "$pkg"
  page "the language page again, in the installed language" 1200 1100
  keys "Enter keeps the installed language" enter
  page "the maintenance page" 1100 2000
  shot "10-maintenance-$code"
  keys "Escape asks before leaving" escape
  expect "the question" window "$long" "owned-by:$W" shown
  kit send-keys "$short" "owned-by:$W" enter >/dev/null
  wizard_exit 2 "leaving the maintenance page"
  same_snapshot "$installed" "$(full_snapshot)" "leaving the maintenance page changed nothing"
  e2e_finish
fi
rm -f "$install/ReadMe.txt"
wizard_run "$pkg"
maintenance_page
expect "repair is offered and chosen, remove too, no upgrade" \
  wait "$short" "$W" 1223 checked + wait "$short" "$W" 1226 visible + wait "$short" "$W" 1224 hidden
shot "10-maintenance-en"
keys "Enter repairs" enter
page "the finish page after the repair" 1200 1800
keys "Enter finishes" enter
wizard_exit 0 "the repair"
[[ -f $install/ReadMe.txt ]] && pass "the repair put back the deleted file" || fail "ReadMe.txt is still missing"

# --- maintenance: upgrade ---------------------------------------------------------------
notely_version=2.1
pkg21=$(notely 2.1)
wizard_run "$pkg21"
maintenance_page
expect "upgrade is offered and chosen" wait "$short" "$W" 1224 checked + wait "$short" "$W" 1223 hidden
keys "Enter upgrades" enter
page "the finish page after the upgrade" 1200 1800
keys "Enter finishes" enter
wizard_exit 0 "the upgrade"
key_lines "$uninstall_key" | grep -q '|DisplayVersion|REG_SZ|2.1$' && pass "the entry says 2.1" ||
  fail "the entry after the upgrade: $(key_lines "$uninstall_key" | grep DisplayVersion)"

# --- maintenance: remove -----------------------------------------------------------------
wizard_run "$pkg21"
maintenance_page
keys "the down arrow moves to Remove" down
expect "Remove chosen" wait "$short" "$W" 1226 checked
keys "Enter removes, after a question" enter
expect "the removal asks first" window "$long" "owned-by:$W" shown
kit send-keys "$short" "owned-by:$W" enter >/dev/null
page "the finish page says the product is removed" 1200 1804
shot "11-removed-en"
keys "Enter finishes" enter
wizard_exit 0 "the removal"
# The temporary folder keeps the log and the uninstaller moved there until
# the next restart.
same_snapshot "$(outside_temp <<<"$before")" "$(full_snapshot | outside_temp)" \
  "the removal leaves the machine as it was before the installation"

e2e_finish
