#!/usr/bin/env bash
# What stood at a target before the product is given back:
#
#   zorsetup_kept.sh <ZorSetup.exe> <zorpack> <lumaglimpse_testkit.exe>
#
# Before Acme Sketch is installed, the machine already has, where the
# product puts its own: a file of the user's at the install folder's
# ReadMe.txt (read-only), a desktop shortcut "Sketch" of the user's
# pointing elsewhere, and a value "Version" under the product's key. The
# installation puts the product's in their place; the uninstall gives
# each back as it was (content, attributes, target), and the machine is
# then what it was before, byte for byte where the user's things are.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/zorsetup_lib.sh"
e2e_with_display "$@"
zorsetup_start zorsetup_kept "$@"

v10=$(package 1.0)
mapfile -t f < <(win "$testkit" folders 25)
desktop_link_win="${f[0]}\\Sketch.lnk"
desktop_link=$(unix_path "$desktop_link_win")

# The user's things.
mkdir -p "$install"
printf "the user's own read me\r\n" >"$install/ReadMe.txt"
wine attrib +r "$(winepath -w "$install/ReadMe.txt" 2>/dev/null)" >/dev/null 2>&1
win "$testkit" link 25 'Sketch.lnk' 'C:\windows\notepad.exe' '' >/dev/null || e2e_die "cannot make the user's shortcut"
wine reg add 'HKLM\Software\Acme\Sketch' /v Version /t REG_SZ /d "the user's value" /f /reg:64 >/dev/null 2>&1 ||
  e2e_die "cannot write the user's value"
readme_before=$(md5sum <"$install/ReadMe.txt")
link_before=$(md5sum <"$desktop_link")
attrs() { wine attrib "$(winepath -w "$1" 2>/dev/null)" 2>/dev/null | tr -d '\r' | cut -c1-10; }
readme_attrs=$(attrs "$install/ReadMe.txt")
[[ $readme_attrs == *R* ]] || e2e_die "the user's ReadMe.txt is not read-only: '$readme_attrs'"
before=$(full_snapshot)

run_engine "$v10" /S
expect_rc 0 "the install over the user's things"
grep -q 'Acme Sketch 1.0: read me' "$install/ReadMe.txt" && pass "the product's ReadMe.txt is in place" ||
  fail "ReadMe.txt after the install: $(cat "$install/ReadMe.txt")"
[[ $(win "$testkit" target "$desktop_link_win") == *Sketch.exe* ]] && pass "the product's desktop shortcut is in place" ||
  fail "the desktop shortcut after the install points at $(win "$testkit" target "$desktop_link_win")"
reg_values 'HKLM\Software\Acme\Sketch' 64 | grep -q '^Version|REG_SZ|1\.0$' && pass "the product's Version value is in place" ||
  fail "Version after the install: $(reg_values 'HKLM\Software\Acme\Sketch' 64 | grep Version)"

run_engine "$install/Uninstall.exe" /S /UNINSTALL
expect_rc 0 "the uninstall"
[[ $(md5sum <"$install/ReadMe.txt" 2>/dev/null) == "$readme_before" ]] && pass "the user's ReadMe.txt is back" ||
  fail "ReadMe.txt after the uninstall: $(cat "$install/ReadMe.txt" 2>&1)"
[[ $(attrs "$install/ReadMe.txt") == "$readme_attrs" ]] && pass "it is read-only again" ||
  fail "its attributes: '$(attrs "$install/ReadMe.txt")', were '$readme_attrs'"
[[ $(md5sum <"$desktop_link" 2>/dev/null) == "$link_before" ]] && pass "the user's desktop shortcut is back" ||
  fail "the desktop shortcut after the uninstall points at $(win "$testkit" target "$desktop_link_win")"
same_snapshot "$before" "$(full_snapshot)" "the machine is as before the install (the user's value too)"
e2e_finish
