#!/usr/bin/env bash
# The product `zorpack new` writes, as it stands: built with the 64-bit
# generic engine, installed silently, upgraded to a higher version and
# uninstalled under Wine; nothing it made is left.
#
#   zorsetup_starter.sh <zorpack> <ZorSetup.exe>
set -u
[[ $# -eq 2 && -x $1 && -f $2 ]] || { echo "usage: zorsetup_starter.sh <zorpack> <ZorSetup.exe>" >&2; exit 2; }
zorpack=$1
engine=$2
# Its "wine" is the Wine tests' one (tests/wine/bin/wine).
source "$(dirname "$0")/../wine/env.sh"
work=$(mktemp -d)
export WINEPREFIX=$work/wine WINEDEBUG=-all
trap 'wineserver -k >/dev/null 2>&1; rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
if [[ -n ${ZOR_E2E_TEMPLATE:-} && -d $ZOR_E2E_TEMPLATE ]]; then
  cp -a "$ZOR_E2E_TEMPLATE" "$WINEPREFIX" || exit 1
else
  wineboot -i >/dev/null 2>&1
fi
c=$WINEPREFIX/drive_c
folder="$c/Program Files/My Company/My Product"
menu="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/My Product"
cd "$work" || exit 1

"$zorpack" new product.json >/dev/null || fail "zorpack new"
for version in 1.0.0 1.1.0; do
  "$zorpack" build product.json -o "dist/setup-$version.exe" --engine "$engine" -D VERSION=$version >build.out 2>&1 ||
    fail "the starter does not build: $(cat build.out)"
  [[ ! -s build.out || $(grep -c warning build.out) -eq 0 ]] || fail "the starter builds with warnings: $(cat build.out)"
done

wine dist/setup-1.0.0.exe /S /LOG=install.log
rc=$?
[[ $rc -eq 0 ]] || fail "installing gave exit code $rc: $(cat install.log)"
for f in ReadMe.txt Language.txt Uninstall.exe; do [[ -f $folder/$f ]] || fail "$f is not installed"; done
[[ ! -e $folder/Sprache.txt ]] || fail "the German group installed on an English system"
[[ -f "$menu/My Product.lnk" && -f "$menu/Uninstall My Product.lnk" ]] || fail "the Start-menu shortcuts are missing"
[[ -f "$c/users/Public/Desktop/My Product.lnk" ]] || fail "the desktop shortcut is missing"
wine reg query 'HKLM\Software\My Company\My Product' /v Version /reg:64 2>/dev/null | grep -q 1.0.0 ||
  fail "the product's registry value is missing"

wine dist/setup-1.1.0.exe /S
rc=$?
[[ $rc -eq 0 ]] || fail "upgrading gave exit code $rc"
wine reg query 'HKLM\Software\My Company\My Product' /v Version /reg:64 2>/dev/null | grep -q 1.1.0 ||
  fail "the upgrade did not write its version"

wine 'C:\Program Files\My Company\My Product\Uninstall.exe' /UNINSTALL /S
rc=$?
[[ $rc -eq 0 || $rc -eq 3010 ]] || fail "uninstalling gave exit code $rc"
[[ ! -e $folder && ! -e $menu && ! -e "$c/users/Public/Desktop/My Product.lnk" ]] ||
  fail "the uninstallation left: $(find "$c/Program Files/My Company" "$menu" 2>/dev/null)"
if wine reg query 'HKLM\Software\My Company\My Product' >/dev/null 2>&1; then fail "the product's key is left"; fi
echo "ok: the starter product builds, installs, upgrades and uninstalls"
