#!/usr/bin/env bash
# The wizard's question before it replaces another program's files:
#
#   setup_wizard_foreign_files.sh <package> <stage folder> <lumaglimpse_testkit.exe>
#
# The default install folder holds another program's Lumaglimpse.CHM (a
# file of the product's names that the product did not install) and a file
# of its own. Next on the language page asks, naming the file, whether to
# replace it: No (the default) keeps the wizard on the language page and
# changes nothing; Next and Yes install, replacing it. Uninstall.exe -s then
# removes what the installation wrote and keeps the other program's own file
# and so the folder, which was there before.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wizard_lib.sh"
source "$here/setup_lib.sh"
e2e_with_display "$@"
e2e_start wizard_foreign_files "$@"
wizard_language en

mkdir -p "$install"
echo "another program's help" >"$install/Lumaglimpse.CHM"
echo "another program's notes" >"$install/notes.txt"
before=$(snapshot)
wizard_start
flash_page
to_language_page

caption=$(rc_text IDS_SETUP_CAPTION)
question=$(rc_text IDS_FOREIGN_FILES_REPLACE)
for answer in No Yes; do
  if expect "Next asks before replacing another program's file" \
      click "$short" "$W" 1 + window "$long" "$caption" shown; then
    box=$(kit tree "$caption")
    grep -qF -- "Lumaglimpse.CHM" <<<"$box" && grep -qF -- "$question" <<<"$box" &&
      pass "the question names Lumaglimpse.CHM and asks to replace it" || fail "the question: $box"
    [[ $answer == No ]] && shot 3-foreign-question-$lang
    button=7
    [[ $answer == Yes ]] && button=6
    if [[ $answer == No ]]; then
      mapfile -t steps < <(steps_at 3)
      expect "No: the wizard stays on the language page" \
        click "$short" "$caption" "$button" + window "$long" "$caption" gone + wait "$short" "$W" 1000 visible \
        + wait "$short" "$W" 1 enabled "${steps[@]}"
      changed=$( { added "$before" "$(snapshot)"; removed "$before" "$(snapshot)"; } | grep -v '^f Lumaglimpse.log$')
      [[ -z $changed ]] && pass "No changed nothing" || fail "changed after No: $changed"
      check "the other program's help file is as it was" grep -qx "another program's help" "$install/Lumaglimpse.CHM"
    else
      expect "Yes starts the installation" click "$short" "$caption" "$button" + window "$long" "$caption" gone \
        + wait "$long" "$W" 1000 hidden
    fi
  fi
done
install_page
finish_page
finish_later
wizard_end
check "Lumaglimpse.CHM is now the product's" cmp -s "$install/Lumaglimpse.CHM" "$stage/Common/Lumaglimpse.CHM"
check_wizard_log

out=$(win "$install/Uninstall.exe" -s)
settle
check "the other program's own file is kept" grep -qx "another program's notes" "$install/notes.txt"
left=$(ls -A "$install")
[[ $left == notes.txt ]] && pass "only the other program's file is left in the folder" ||
  fail "left in the folder: $left ($out)"
e2e_finish
