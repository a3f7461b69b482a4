#!/usr/bin/env bash
# How soon the setup's welcome page comes, as the user sees it, under Wine on
# a virtual display: the setup is started without a switch on a machine
# without the product, and the moments it reaches are taken from its
# windows by the test kit (start, then elapsed after each wait, which looks
# every 5 ms): the flash page shown, the page turn's start (the wizard moves
# off the screen under the turning picture) and the welcome page shown. The
# reference, measured in the same run: Wine's notepad from its start to its
# window, the part of the first figure any program pays here. Best of N runs
# (the machine is shared); each run is listed. Prints a table as zor-bench
# does.
#
#   wizard_start.sh <win64 build folder> [runs]
#
# Needs the win64 tree built (the demo package and the test kit), Wine and
# Xvfb. The prefix is a copy of the end-to-end tests' template (made here
# when missing) in <build>/wine/bench. Exits 1 when a target is missed.
set -u
here=$(cd "$(dirname "$0")" && pwd)
e2e=$here/../e2e
build=$(cd "${1:?usage: wizard_start.sh <win64 build folder> [runs]}" && pwd)
runs=${2:-3}
package=$build/package/LumaglimpseSetup.exe
stage=$build/product/stage
testkit=$build/product/lumaglimpse_testkit.exe
export ZOR_E2E_TEMPLATE=${ZOR_E2E_TEMPLATE:-$build/wine/e2e-template}
export ZOR_E2E_PREFIXES=$build/wine/bench
if [[ -z ${ZOR_E2E_ON_XVFB:-} && ! -f $ZOR_E2E_TEMPLATE/.zor-ready ]]; then
  "$e2e/template_prefix.sh" "$testkit" >/dev/null || { echo "wizard_start: cannot make the template prefix" >&2; exit 2; }
fi
source "$e2e/setup_lib.sh"
source "$e2e/wizard_lib.sh"
e2e_with_display "$@"
e2e_start wizard_start "$package" "$stage" "$testkit"
W='Tarvex Lumaglimpse Installation'
kit() { win "$testkit" "$@"; }
# No window manager, as in the wizard's tests (wizard_lib.sh).
wizard_no_window_manager

seconds() { awk -v ms="$1" 'BEGIN { printf "%.2f s", ms / 1000 }'; }

nth() { sed -n 's/^elapsed: //p' <<<"$2" | sed -n "$1p"; }
best_notepad= best_shown= best_flash= best_turn= best_welcome=
for ((i = 1; i <= runs; i++)); do
  out=$(kit start 'C:\windows\system32\notepad.exe' + window 60 class:Notepad shown + elapsed + end) ||
    { echo "notepad: $out" >&2; exit 2; }
  notepad=$(nth 1 "$out")
  settle 30

  out=$(kit start "Z:${package//\//\\}" + wait 60 "$W" 1019@1008 visible + elapsed + window 30 "$W" off-screen + elapsed \
    + track 60 "$W" 1005 visible + elapsed) || { echo "setup: $out" >&2; exit 2; }
  shown=$(nth 1 "$out") off=$(nth 2 "$out") welcome=$(nth 3 "$out")
  kit click 10 "$W" 2 + window 30 "$W" gone >/dev/null || { echo "the wizard did not close" >&2; exit 2; }
  settle 30
  flash=$((off - shown)) turn=$((welcome - off))
  echo "run $i: notepad window $notepad ms; setup: flash shown $shown ms, turn start $off ms, welcome $welcome ms" \
    "(flash $flash ms, turn $turn ms)"
  ((${best_welcome:-999999} > welcome)) && best_welcome=$welcome best_shown=$shown best_flash=$flash best_turn=$turn
  ((${best_notepad:-999999} > notepad)) && best_notepad=$notepad
done

verdict() { (($1)) && echo PASS || echo FAIL; }
# The kit sees the flash page a few milliseconds after it appears, more on a
# busy machine, and the page turn's start as promptly: the span may read a
# little short.
ok_flash=$((best_flash >= 1900 && best_flash <= 2150))
ok_welcome=$((best_welcome <= 3200))
rows=(
  "figure|measured|reference|ratio|target|result"
  "setup start to flash page shown|$(seconds "$best_shown")|notepad start to window: $(seconds "$best_notepad")|$(awk -v a="$best_shown" -v b="$best_notepad" 'BEGIN { printf "%.2fx", a / b }')|-|-"
  "flash page shown to page turn start|$(seconds "$best_flash")|-|-|2.00 s (-0.10, +0.15)|$(verdict "$ok_flash")"
  "page turn start to welcome page shown|$(seconds "$best_turn")|the turn's animation: 0.80 s|$(awk -v a="$best_turn" 'BEGIN { printf "%.2fx", a / 800 }')|-|-"
  "setup start to welcome page shown|$(seconds "$best_welcome")|-|-|<= 3.20 s|$(verdict "$ok_welcome")"
)
echo
printf '%s\n' "${rows[@]}" | column -t -s '|' -o '  ' | awk 'NR == 1 { print; gsub(/./, "-") } { print }'
wineserver -k >/dev/null 2>&1
rm -rf "$WINEPREFIX"
((ok_flash && ok_welcome)) && { echo "all targets met"; exit 0; }
echo "some targets missed"
exit 1
