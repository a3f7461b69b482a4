#!/usr/bin/env bash
# An installation into a folder whose name lies outside the system's ANSI
# code page (C:\Программы\Луна 测试 on an English system):
#
#   setup_unicode_folder.sh <package> <stage folder> <lumaglimpse_testkit.exe>
#
# The folder is registered as the product's, so a silent run maintains it:
# the files land there, and every shortcut holds its target's UTF-16 names in
# its item-id list, which the Windows shell resolves a link by. Wine writes
# the link's LinkInfo with an ANSI base path only, and its IShellLinkW::GetPath
# reads that back ("C:\?????????\..."): that part is Wine's own, so the test
# looks at the stored link and at the working folder, which Wine keeps as
# UTF-16 text. "Uninstall.exe -s" then removes the shortcuts and their
# folder, the install folder and the folder above it that the run made,
# whatever the links' targets read back as: only the result log is left.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/setup_lib.sh"
e2e_with_display "$@"
e2e_start unicode_folder "$@"

install_win='C:\Программы\Луна 测试\'
install=$drive/'Программы/Луна 测试'
# The key as a 64-bit registry editor names the 32-bit view's key, in a
# UTF-16 file, so the name reaches the registry whatever this shell's locale.
reg_file=$(mktemp --suffix=.reg)
{
  printf '\xff\xfe'
  printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\Tarvex\\Lumaglimpse]\r\n"InstallDir"="C:\\\\Программы\\\\Луна 测试\\\\"\r\n' |
    iconv -f UTF-8 -t UTF-16LE
} >"$reg_file"
wine reg import "$(winepath -w "$reg_file" 2>/dev/null)" >/dev/null 2>&1 || e2e_die "cannot register the folder"
rm -f "$reg_file"

before=$(snapshot)
run_setup "$package" -s
[[ $(log_lines) == $'[ResponseResult] [CRLF]\nResultCode=0 [CRLF]' ]] && pass "the silent run succeeded" ||
  fail "result log: $(log_lines)"
check "the program is in the folder" cmp -s "$install/Lumaglimpse.exe" "$stage/Common/Lumaglimpse.exe"
links=$(added "$before" "$(snapshot)" | sed -n 's/^f \(.*\.lnk\)$/\1/p')
[[ $(wc -l <<<"$links") -eq 5 ]] && pass "five shortcuts" || fail "shortcuts made: $links"
while IFS= read -r link; do
  [[ -n $link ]] || continue
  python3 - "$drive/$link" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
# Item-id lists keep each name apart: both names of the folder path, in UTF-16.
sys.exit(0 if all(n.encode("utf-16-le") in data for n in ("Программы", "Луна 测试")) else 1)
PY
  (($? == 0)) && pass "${link##*/} holds the folder's UTF-16 names" || fail "${link##*/} lacks the folder's UTF-16 names"
done <<<"$links"
info=$(win "$testkit" link-info "$(win "$testkit" folders 25 | head -1)\\Tarvex Lumaglimpse.lnk")
[[ $info == *"|$install_win|"* ]] && pass "the desktop link starts in the folder, read back whole" ||
  fail "the desktop link: $info"

uninstall_silently
check_uninstalled "$before" "$(snapshot)"
[[ ! -e $drive/Программы ]] && pass "the folder above, which the run made, is gone" || fail "C:\\Программы is left"
e2e_finish
