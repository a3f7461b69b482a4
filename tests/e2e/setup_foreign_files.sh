#!/usr/bin/env bash
# Files of Lumaglimpse's names in the install folder that are not its own:
#
#   setup_foreign_files.sh <package> <stage folder> <lumaglimpse_testkit.exe>
#
# Another program's Uninstall.exe and help file lie in the folder a silent
# run would install into: the run writes why and "ResultCode = -1" to the
# result log and changes nothing. Once they are gone, the run installs and
# records the files it wrote; a file of the package's names that the record
# does not hold (another program's, put there since) is left by
# Uninstall.exe -s, which removes the rest.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/setup_lib.sh"
e2e_with_display "$@"
e2e_start foreign_files "$@"

mkdir -p "$install"
echo "another program's uninstaller" >"$install/Uninstall.exe"
echo "another program's help" >"$install/Lumaglimpse.CHM"
before=$(snapshot)
run_setup "$package" -s
lines=$(log_lines)
want="; files of Lumaglimpse's names that it did not install are in ${install_win} (Lumaglimpse.CHM, Uninstall.exe); nothing was changed [CRLF]"
[[ $lines == "$want"$'\n[ResponseResult] [CRLF]\nResultCode = -1 [CRLF]' ]] &&
  pass "the silent run refuses and says which files are not Lumaglimpse's" || fail "result log: ${lines:-none}"
check "another program's Uninstall.exe is kept" grep -qx "another program's uninstaller" "$install/Uninstall.exe"
check "another program's help file is kept" grep -qx "another program's help" "$install/Lumaglimpse.CHM"
extra=$(added "$before" "$(snapshot)" | grep -vxF -f <(startup_lines))
[[ -z $extra ]] && pass "nothing was installed" || fail "files added: $extra"
check_no_install_keys

rm -f "$install/Uninstall.exe" "$install/Lumaglimpse.CHM" "$result_log"
run_setup "$package" -s
[[ $(log_lines) == $'[ResponseResult] [CRLF]\nResultCode=0 [CRLF]' ]] && pass "the folder's own files installed" ||
  fail "result log: $(log_lines)"
recorded=$(reg_values "$product_key" 32 | grep '^InstalledFiles|')
for f in Lumaglimpse.exe Uninstall.exe Lumaglimpse.CHM 'gui\main.ini'; do
  grep -qiF "${install_win}$f" <<<"$recorded" && pass "the record holds $f" || fail "$f is not recorded: $recorded"
done

# The record without the help file: as if another program had put its own
# there, which the installation never wrote.
others=$(sed 's/^InstalledFiles|REG_MULTI_SZ|//' <<<"$recorded" | sed 's/\\0/\n/g' | grep -viF 'Lumaglimpse.CHM' |
  paste -sd '\t' | sed 's/\t/\\0/g')
wine reg add "$product_key" /v InstalledFiles /t REG_MULTI_SZ /d "$others" /f /reg:32 >/dev/null 2>&1 ||
  e2e_die "cannot rewrite the record"
echo "another program's help" >"$install/Lumaglimpse.CHM"
out=$(win "$install/Uninstall.exe" -s)
settle
check "the help file the installation did not write is kept" grep -qx "another program's help" "$install/Lumaglimpse.CHM"
grep -q "Lumaglimpse.CHM: Lumaglimpse did not install it" <<<"$out" && pass "the uninstaller says why it kept it" ||
  fail "the uninstaller's report: $out"
for f in Lumaglimpse.exe Uninstall.exe vcapfx.xp; do
  [[ ! -e $install/$f ]] && pass "$f is removed" || fail "$f is left"
done
e2e_finish
