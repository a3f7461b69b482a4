#!/usr/bin/env bash
# Runs the dialog template check under Wine on an Xvfb display of its own:
# the dialogs are created (hidden) to measure their texts, which needs one.
#
#   template_check.sh <zor_template_check.exe> CODE=PATH...
#
# ZOR_UI_SHOTS=<folder>: also show a few screens of each module and save
# them there as PNG files (ImageMagick converts Wine's bitmaps).
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../wine/session.sh"
e2e_with_display "$@"

check=$1
shift
args=()
if [[ -n ${ZOR_UI_SHOTS:-} ]]; then
  mkdir -p "$ZOR_UI_SHOTS"
  shots=$(cd "$ZOR_UI_SHOTS" && pwd)
  args=(--shots "Z:$shots")
  # A prefix of its own in which Wine draws the captions and frames itself:
  # without a window manager on the display nobody else would, and the
  # pictures would lack them.
  export ZOR_WINE_PREFIX=$shots-prefix
  if [[ ! -f $ZOR_WINE_PREFIX/.zor-ready ]]; then
    "$here/../wine/run.sh" --setup >/dev/null || exit 2
    (source "$here/../wine/env.sh" && zor_wine_env "$ZOR_WINE_PREFIX" &&
      wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1 && wineserver -w) ||
      exit 2
  fi
fi
"$here/../wine/run.sh" "$check" "${args[@]}" "$@"
rc=$?
if [[ -n ${ZOR_UI_SHOTS:-} ]]; then
  for bmp in "$shots"/*.bmp; do
    [[ -f $bmp ]] || continue
    convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
  done
  exit "$rc"
fi

# The same templates at 144 DPI (150 %), in a prefix of their own: the
# dialogs are laid out in dialog units, which follow the font, and at
# another size the rounding can cut a text that fits at 96.
work=$(mktemp -d)
dpi_prefix=$work/prefix144
trap 'ZOR_WINE_PREFIX=$dpi_prefix "$here/../wine/run.sh" --teardown >/dev/null 2>&1; rm -rf "$work"' EXIT
zor_dpi_prefix "$dpi_prefix" 144 || { echo "cannot make a prefix at 144 DPI in $dpi_prefix" >&2; exit 2; }
out=$(ZOR_WINE_PREFIX=$dpi_prefix "$here/../wine/run.sh" "$check" "$@") || rc=1
echo "$out"
grep -q " at 144 DPI" <<<"$out" || { echo "the check did not run at 144 DPI" >&2; rc=1; }
exit "$rc"
