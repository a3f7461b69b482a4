#!/usr/bin/env bash
# The destination folder of the wizard on a system in the given language:
#
#   setup_wizard_folder.sh <en|de|zh_CN> <package> <stage folder> <lumaglimpse_testkit.exe>
#
# Browse opens the shell's folder browser owned by the wizard (which waits,
# disabled, meanwhile), centred on it, with the language's instruction above
# the tree and the default folder's nearest existing folder, Program Files,
# selected; OK without a choice keeps the default folder. Then four folders
# are typed that the product could not live in: a drive root, a relative
# path, one whose last name ends in dots and spaces, and one too long for the
# package's deepest file and the shortcuts' targets; then the Windows folder
# and Program Files, which the product could never be removed from. Each
# gets message 123 followed by the text of the rule it breaks, and the wizard
# stays on the language page, nothing made. The folder
# "C:/Games/Luma" is then taken as C:\Games\Luma\: made, installed into,
# registered and pointed to by every shortcut, with no folder appended; the
# package tree's default place for it (Program Files\Tarvex) is not made.
# Screenshots: wine/e2e/shots/wizard_folder_<language>.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wizard_lib.sh"
language=${1:-}
ZOR_E2E_LOCALE=$(wizard_locale "$language") || exit 2
[[ -n $ZOR_E2E_LOCALE ]] && export ZOR_E2E_LOCALE
source "$here/setup_lib.sh"
e2e_with_display "$@"
shift
e2e_start "wizard_folder_$language" "$@"
wizard_language "$language"

before=$(snapshot)
wizard_start
flash_page
to_language_page

# --- Browse -------------------------------------------------------------------------
B=owned-by:$W
instruction=$(rc_text IDS_BROWSE_INSTRUCTION)
expect "Browse opens a window owned by the wizard, and the wizard waits disabled" \
  click "$short" "$W" 1000@1008 + window "$long" "$B" shown + wait "$short" "$W" 0 disabled
tree=$(kit tree "$B")
grep -qF -- "\"$instruction\" visible" <<<"$tree" && pass "the browser shows the instruction \"$instruction\"" ||
  fail "no instruction \"$instruction\" in the browser: $tree"
# Centred: the two rectangles share their middle (to a pixel of rounding).
middle() { awk -F'[x+]' '{ printf "%d %d\n", $3 + $1 / 2, $4 + $2 / 2 }' <<<"$1"; }
wizard_rect=$(kit rect "$short" "$W") browser_rect=$(kit rect "$short" "$B")
read -r wx wy < <(middle "$wizard_rect")
read -r bx by < <(middle "$browser_rect")
if ((${wx:-0} > 0 && (bx - wx) * (bx - wx) <= 4 && (by - wy) * (by - wy) <= 4)); then
  pass "the browser ($browser_rect) is centred on the wizard ($wizard_rect)"
else
  fail "the browser $browser_rect, the wizard $wizard_rect: not centred"
fi
selection=$(kit tree-selection "$long" "$B")
[[ $selection == *'\Program Files' ]] &&
  pass "the default folder's nearest existing folder is selected (${selection#tree-selection: })" ||
  fail "the browser's selection: $selection"
kit paint "$short" "$W" >/dev/null
import -window root -crop "$wizard_rect" +repage "$shots/3-browse-$lang.png" 2>/dev/null || fail "no screenshot of the browser"
expect "OK without a choice closes the browser and keeps the default folder" \
  click "$short" "$B" 1 + window "$long" "$B" gone + wait "$short" "$W" 0 enabled \
  + wait "$short" "$W" 1005@1000 "text=$install_win"

# --- folders the product cannot live in, each with its rule's message -------------------
caption=$(rc_text IDS_SETUP_CAPTION) refusal=$(rc_text IDS_INVALID_FOLDER)
long_folder='C:\'$(printf 'L%.0s' {1..250})'\'  # 254 characters
# folder | the rule's text id | what stands for its "%s"
bad_folders=('C:\|IDS_FOLDER_ROOT|' 'relative\path|IDS_FOLDER_NOT_QUALIFIED|'
  'C:\Trail\Luma. . .|IDS_FOLDER_BAD_NAME|Luma. . .' "$long_folder|IDS_FOLDER_TOO_LONG|"
  'C:\windows\|IDS_FOLDER_SYSTEM|C:\windows' 'C:\Program Files|IDS_FOLDER_SYSTEM|C:\Program Files')
n=0
for row in "${bad_folders[@]}"; do
  IFS='|' read -r folder rule detail <<<"$row"
  reason=$(rc_text "$rule")
  reason=${reason/\%s/"$detail"}
  n=$((n + 1))
  if expect "folder \"${folder:0:40}\" (${#folder} characters) is refused with message 123 and $rule" \
      set-text "$short" "$W" 1005@1000 "$folder" + click "$short" "$W" 1 + window "$long" "$caption" shown; then
    shows_box=$(kit tree "$caption")
    grep -qF -- "$refusal" <<<"$shows_box" && grep -qF -- "$reason" <<<"$shows_box" &&
      pass "the message reads \"$refusal\" and \"$reason\"" || fail "the message box: $shows_box"
    ((n == 1 || n == 5)) &&
      import -window root -crop "$(kit rect "$short" "$caption")" +repage "$shots/3-refused-$n-$lang.png" 2>/dev/null
    mapfile -t steps < <(steps_at 3)
    expect "OK: the wizard stays on the language page with the folder as typed" \
      click "$short" "$caption" 1 + window "$long" "$caption" gone + wait "$short" "$W" 1000 visible \
      + wait "$short" "$W" 1005@1000 "text=$folder" + wait "$short" "$W" 1 enabled "${steps[@]}"
  fi
done
made=$(added "$before" "$(snapshot)" | grep -v '^f Lumaglimpse.log$')
[[ -z $made ]] && pass "the refused folders made nothing" || fail "made for refused folders: $made"

# --- a folder with forward slashes ---------------------------------------------------------
# Nothing is made at the package tree's own place for the destination folder:
# the folders that only lead there would be left empty.
install_win='C:\Games\Luma\' install=$drive/Games/Luma
install_parents=(Games)
expect "C:/Games/Luma is typed" set-text "$short" "$W" 1005@1000 'C:/Games/Luma'
shot 3-typed-$lang
expect "Next starts the installation" click "$short" "$W" 1 + wait "$long" "$W" 1000 hidden
install_to_end
for nowhere in Lumaglimpse Games/Luma/Lumaglimpse 'Program Files/Tarvex'; do
  [[ ! -e $drive/$nowhere ]] && pass "no folder C:\\${nowhere//\//\\}" || fail "C:\\${nowhere//\//\\} was made"
done
echo "screenshots: $shots"

e2e_finish
