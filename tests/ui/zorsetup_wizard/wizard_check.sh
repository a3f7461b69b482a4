#!/usr/bin/env bash
# Builds the wizard's test product with the package tool, once as it is
# (English, German) and once with Japanese in German's place, and checks
# every page of the wizard in each of their languages under Wine, on a
# display of its own (the pages are made hidden, but measuring text needs
# one), at 96 DPI and again at 144 DPI.
#
#   wizard_check.sh <zor_zorsetup_wizard_check.exe> <zorpack> <ZorSetup.exe> <product folder>
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../wine/session.sh"
e2e_with_display "$@"
check=$1 zorpack=$2 engine=$3 product=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -a "$product" "$work/notely"
"$work/notely/variant.py" "$work/notely/product.json" --japanese -o "$work/notely/product-ja.json" || exit 2
rc=0
for variant in product product-ja; do
  "$zorpack" build "$work/notely/$variant.json" -o "$work/$variant.exe" --engine "$engine" -q ||
    { echo "cannot build the test product ($variant)" >&2; exit 2; }
  echo "== $variant"
  "$here/../../wine/run.sh" "$check" "Z:${work//\//\\}\\$variant.exe" || rc=1
done

# The same pages at 144 DPI (150 %), in a prefix of their own: the pages are
# laid out in dialog units, which follow the font, and at another size the
# rounding can cut a text that fits at 96.
dpi_prefix=$work/prefix144
at_144() { ZOR_WINE_PREFIX=$dpi_prefix "$here/../../wine/run.sh" "$@"; }
trap 'at_144 --teardown >/dev/null 2>&1; rm -rf "$work"' EXIT
zor_dpi_prefix "$dpi_prefix" 144 || { echo "cannot make a prefix at 144 DPI in $dpi_prefix" >&2; exit 2; }
for variant in product product-ja; do
  echo "== $variant at 144 DPI"
  out=$(at_144 "$check" "Z:${work//\//\\}\\$variant.exe") || rc=1
  echo "$out"
  grep -q " at 144 DPI" <<<"$out" || { echo "the check did not run at 144 DPI" >&2; rc=1; }
done
exit "$rc"
