#!/usr/bin/env bash
# The product's language, and the package removing its product:
#
#   zorsetup_language.sh <ZorSetup.exe> <zorpack> <lumaglimpse_testkit.exe>
#
# - Acme Sketch 1.0 is installed silently with /LANG=1031 on an English
#   system; 1.1 then installed with /S alone stays German: Strings.txt says
#   "Hallo", the uninstaller's words are those of language 1031, and the log
#   says the installed language is kept.
# - /LANG=9999 is refused (exit 1), the log naming 9999 and the package's
#   languages; nothing changes.
# - The 1.1 package's /UNINSTALL /S removes the product through its
#   installed uninstaller: exit 0, the machine as it was before the first
#   installation, the package where it was with the same bytes.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/zorsetup_lib.sh"
e2e_with_display "$@"
zorsetup_start zorsetup_language "$@"

v10=$(package 1.0)
v11=$(package 1.1)
log='C:\windows\temp\zorsetup.log'
log_unix=$windows/temp/zorsetup.log
before=$(full_snapshot)

strings_say() {
  local got
  got=$(tr -d '\r' <"$install/Strings.txt" 2>/dev/null)
  [[ $got == "$1" ]] && pass "$2: Strings.txt says $1" || fail "$2: Strings.txt says \"$got\", not $1"
}

run_engine "$v10" /S /LANG=1031 "/LOG=$log"
expect_rc 0 "the German installation of 1.0"
strings_say Hallo "after the German installation"

rm -f "$log_unix"
run_engine "$v11" /S "/LOG=$log"
expect_rc 0 "the silent upgrade to 1.1 without /LANG="
strings_say Hallo "after the upgrade"
grep -qP '^language\t1031\r?$' "$install/Uninstall.lng" && pass "the uninstaller's words stay German" ||
  fail "the uninstaller's words are not German: $(head -n 3 "$install/Uninstall.lng")"
grep -qF 'the installed product speaks language 1031: kept' "$log_unix" &&
  pass "the upgrade's log says the installed language is kept" ||
  fail "the upgrade's log does not say the language is kept: $(tr -d '\r' <"$log_unix" | head -n 12)"
installed=$(full_snapshot)

rm -f "$log_unix"
run_engine "$v11" /S /LANG=9999 "/LOG=$log"
expect_rc 1 "/LANG=9999"
same_snapshot "$installed" "$(full_snapshot)" "/LANG=9999 changes nothing"
grep -qF '/LANG=9999 is not a language of this setup; it has 1033 (English (United States)), 1031 (German (Standard)).' \
  "$log_unix" && pass "the refusal names 9999 and the package's languages" ||
  fail "the refusal is not in the log: $(tr -d '\r' <"$log_unix" | tail -n 3)"

rm -f "$log_unix"
package_sum=$(sha256sum <"$v11")
run_engine "$v11" /UNINSTALL /S "/LOG=$log"
expect_rc 0 "the package's /UNINSTALL /S"
grep -qF 'removing Sketch through its uninstaller' "$log_unix" && pass "the package started the installed uninstaller" ||
  fail "the package's log does not name the uninstaller: $(tr -d '\r' <"$log_unix" | tail -n 5)"
[[ -f $v11 && $(sha256sum <"$v11") == "$package_sum" ]] && pass "the package stays where it was, unchanged" ||
  fail "the package moved or changed"
rm -f "$log_unix"
same_snapshot "$before" "$(full_snapshot)" "the package's /UNINSTALL leaves the machine as it was before"
e2e_finish
