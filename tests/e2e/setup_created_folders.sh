#!/usr/bin/env bash
# Folders the installation made, and what a killed run left in them:
#
#   setup_created_folders.sh <package> <stage folder> <lumaglimpse_testkit.exe>
#
# An installation registered for C:\Games\Luma (neither folder exists) is
# maintained by a silent run, which makes both and records them. A partial
# file of a killed run (~zr<pid>-<n>.tmp of a process that is gone) in the
# folder and in its gui folder is removed by the next run that writes there.
# Uninstall.exe -s then removes C:\Games\Luma and C:\Games,
# left empty; a folder above that was there before (C:\Users) never goes.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/setup_lib.sh"
e2e_with_display "$@"
e2e_start created_folders "$@"

games=$drive/Games
luma=$games/Luma
[[ ! -e $games ]] || e2e_die "the template has a C:\\Games folder"
wine reg add "$product_key" /v InstallDir /t REG_SZ /d 'C:\Games\Luma\' /f /reg:32 >/dev/null 2>&1 ||
  e2e_die "cannot register the folder"
run_setup "$package" -s
[[ -f $luma/Uninstall.exe ]] || e2e_die "the silent run did not install into C:\\Games\\Luma: $(log_lines)"
recorded=$(reg_values "$product_key" 32 | grep '^CreatedFolders|')
[[ $recorded == 'CreatedFolders|REG_MULTI_SZ|C:\Games\Luma\0C:\Games' ]] &&
  pass "the folders the run made are recorded, deepest first" || fail "the record of folders made: $recorded"

# Partial files of a run that was killed: its process is gone.
mkdir -p "$luma/gui"
echo partial >"$luma/~zr99991-0001.tmp"
echo partial >"$luma/gui/~zr99991-0002.tmp"
rm -f "$result_log"
run_setup "$package" -s
[[ $(log_lines) == $'[ResponseResult] [CRLF]\nResultCode=0 [CRLF]' ]] && pass "the repair installed" ||
  fail "result log: $(log_lines)"
[[ ! -e $luma/~zr99991-0001.tmp ]] && pass "the killed run's partial file in the install folder is gone" ||
  fail "the killed run's partial file is left"
left=$(cd "$luma" && find . -name '~zr*')
[[ -z $left ]] && pass "no partial file is left in the install folder" || fail "partial files left: $left"

out=$(win "$luma/Uninstall.exe" -s)
rc=$?
[[ $rc -eq 0 ]] && pass "Uninstall.exe -s exits with 0" || fail "Uninstall.exe -s exited with $rc: $out"
settle
[[ ! -e $luma ]] && pass "C:\\Games\\Luma is removed" || fail "C:\\Games\\Luma is left: $(ls -A "$luma")"
[[ ! -e $games ]] && pass "C:\\Games, made by the installation and left empty, is removed" ||
  fail "C:\\Games is left: $(ls -A "$games")"
[[ -d $drive/users ]] && pass "C:\\users is kept" || fail "C:\\users is gone"

# A folder made by the installation that holds something else stays.
wine reg add "$product_key" /v InstallDir /t REG_SZ /d 'C:\Games\Luma\' /f /reg:32 >/dev/null 2>&1 ||
  e2e_die "cannot register the folder again"
run_setup "$package" -s
[[ -f $luma/Uninstall.exe ]] || e2e_die "the second installation did not happen: $(log_lines)"
echo "a saved game" >"$games/save.dat"
out=$(win "$luma/Uninstall.exe" -s)
settle
[[ ! -e $luma ]] && pass "C:\\Games\\Luma is removed again" || fail "C:\\Games\\Luma is left: $(ls -A "$luma")"
check "C:\\Games, which holds the user's file, is kept with it" grep -qx "a saved game" "$games/save.dat"
e2e_finish
