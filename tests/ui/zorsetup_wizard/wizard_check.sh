#!/usr/bin/env bash
# Builds the wizard's test product with the package tool and checks every
# page of the wizard in each of its languages under Wine, on a display of
# its own (the pages are made hidden, but measuring text needs one).
#
#   wizard_check.sh <zor_zorsetup_wizard_check.exe> <zorpack> <ZorSetup.exe> <product folder>
#
# ZOR_PRODUCT_JSON: another description in that folder (a copy with a
# Japanese string table, say) instead of product.json.
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../wine/session.sh"
e2e_with_display "$@"
check=$1 zorpack=$2 engine=$3 product=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$zorpack" build "$product/${ZOR_PRODUCT_JSON:-product.json}" -o "$work/product.exe" --engine "$engine" -q ||
  { echo "cannot build the test product" >&2; exit 2; }
"$here/../../wine/run.sh" "$check" "Z:${work//\//\\}\\product.exe"
