#!/usr/bin/env bash
# Builds the wizard's test product with the package tool, once as it is
# (English, German) and once with Japanese in German's place, and checks
# every page of the wizard in each of their languages under Wine, on a
# display of its own (the pages are made hidden, but measuring text needs
# one).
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
exit "$rc"
