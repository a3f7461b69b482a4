#!/usr/bin/env bash
# The 32-bit Lumaglimpse setup on 64-bit Windows: a silent installation and
# "Uninstall.exe -s":
#
#   setup_32bit.sh <32-bit package> <its stage folder> <lumaglimpse_testkit.exe>
#
# The product goes to the 32-bit Program Files, its keys to the 32-bit
# registry view, its COM library to the 32-bit system folder (SysWOW64, which
# a 32-bit program calls system32); the 64-bit driver build goes to the
# native drivers folder. The uninstaller then removes all of it. A
# version.dll planted beside the package and beside the uninstaller
# ($ZOR_PLANTED_LIBRARY, the win32 tree's), with Wine told to prefer it as
# Windows does, is loaded by neither. Skipped,
# saying why, when this machine has no 32-bit Wine or the win32 tree is not
# built.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../wine/env.sh"
if reason=$(zor_wine32_missing); then echo "SKIP: $reason"; exit 77; fi
[[ -f ${1:-} && -d ${2:-} ]] || { echo "SKIP: no 32-bit package at '${1:-}': build the win32 preset first"; exit 77; }
source "$here/setup_lib.sh"
e2e_with_display "$@"
e2e_start setup_32bit "$@"
install_win='C:\Program Files (x86)\Tarvex\Lumaglimpse\'
install=$drive/'Program Files (x86)/Tarvex/Lumaglimpse'
wow64=$windows/syswow64

[[ -f ${ZOR_PLANTED_LIBRARY:-} ]] || e2e_die "no planted library: ZOR_PLANTED_LIBRARY=${ZOR_PLANTED_LIBRARY:-}"
downloads=$(mktemp -d)
trap 'wineserver -k >/dev/null 2>&1; rm -rf "$downloads"' EXIT
cp "$package" "$downloads/LumaglimpseSetup.exe"
cp "$ZOR_PLANTED_LIBRARY" "$downloads/version.dll"
export WINEDLLOVERRIDES="version=n,b"

before=$(snapshot)
run_setup "$downloads/LumaglimpseSetup.exe" -s
[[ $(log_lines) == $'[ResponseResult] [CRLF]\nResultCode=0 [CRLF]' ]] && pass "the silent run succeeded" ||
  fail "result log: $(log_lines)"
check "the program is in the 32-bit Program Files" cmp -s "$install/Lumaglimpse.exe" "$stage/Common/Lumaglimpse.exe"
check "Vizorel.dll is in the 32-bit system folder" cmp -s "$wow64/Vizorel.dll" "$stage/Common/Vizorel.dll"
[[ ! -e $system/Vizorel.dll ]] && pass "no Vizorel.dll in the 64-bit system folder" ||
  fail "a Vizorel.dll is in the 64-bit system folder"
check "the native drivers folder has the 64-bit driver" cmp -s "$drivers/vcapfx.sys" "$stage/Common/vcapfx.x64"
reg_values "$product_key" 32 | grep -qxF "InstallDir|REG_SZ|$install_win" &&
  pass "the product key (32-bit view) names the install folder" || fail "product key: $(reg_values "$product_key" 32)"
! reg_key_exists "$product_key" 64 && ! reg_key_exists "$uninstall_key" 64 &&
  pass "no product key or uninstall entry in the 64-bit view" || fail "keys in the 64-bit view"
reg_key_exists "$clsid_key" 32 && pass "the COM class is registered in the 32-bit view" ||
  fail "no COM class in the 32-bit view"

cp "$ZOR_PLANTED_LIBRARY" "$install/version.dll"
uninstall_silently
unset WINEDLLOVERRIDES
if [[ -e $drive/planted-library.txt ]]; then
  fail "the planted library was loaded by: $(iconv -f UTF-16LE -t UTF-8 "$drive/planted-library.txt" | tr -d '\r' | tr '\n' ' ')"
else
  pass "neither the package nor the uninstaller loads a library planted beside it"
fi
rm -f "$install/version.dll"
rmdir "$install" "$(dirname "$install")" 2>/dev/null
check_uninstalled "$before" "$(snapshot)"
e2e_finish
