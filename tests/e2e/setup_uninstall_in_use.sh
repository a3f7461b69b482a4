#!/usr/bin/env bash
# A file in use when the product is uninstalled:
#
#   setup_uninstall_in_use.sh <package> <stage folder> <lumaglimpse_testkit.exe>
#
# Another program holds the help file open (no delete sharing) while
# "Uninstall.exe -s" runs: the file cannot go, so it and the install folder
# that holds it are scheduled for removal when Windows restarts, the folder
# after the file (PendingFileRenameOperations is carried out in order, and a
# folder goes only once empty). Everything else is removed at once.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/setup_lib.sh"
e2e_with_display "$@"
e2e_start uninstall_in_use "$@"

run_setup "$package" -s
[[ -f $install/Uninstall.exe ]] || e2e_die "the installation did not happen: $(log_lines)"
help_win="${install_win}Lumaglimpse.CHM"
held=$(mktemp)
wine "$testkit" hold "$help_win" 20 >"$held" 2>&1 </dev/null &
holder=$!
for _ in $(seq 100); do grep -q held "$held" && break; sleep 0.2; done
grep -q held "$held" || e2e_die "the help file could not be held: $(cat "$held")"

out=$(win "$install/Uninstall.exe" -s)
pending=$(wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations \
  2>/dev/null | tr -d '\r' | sed -n 's/.*REG_MULTI_SZ *//p' | sed 's/\\0/\n/g')
wait "$holder"
rm -f "$held"
settle

folder_win=${install_win%\\}
file_at=$(grep -n -i -F -x -e "\\??\\$help_win" -e "$help_win" <<<"$pending" | head -1 | cut -d: -f1)
folder_at=$(grep -n -i -F -x -e "\\??\\$folder_win" -e "$folder_win" <<<"$pending" | head -1 | cut -d: -f1)
[[ -n $file_at ]] && pass "the help file in use waits for the restart" || fail "not scheduled: $help_win; pending: $pending"
[[ -n $folder_at ]] && pass "its folder waits for the restart too" || fail "not scheduled: $folder_win; pending: $pending"
[[ -n $file_at && -n $folder_at ]] && ((file_at < folder_at)) &&
  pass "the folder is named after the file it holds" || fail "order of the pending removals: $pending"
left=$(ls -A "$install" 2>/dev/null)
[[ $left == Lumaglimpse.CHM ]] && pass "only the file in use is left in the folder" || fail "left in the folder: $left"
grep -qi 'restart' <<<"$out" && pass "the uninstaller says what waits for a restart" || fail "the uninstaller's report: $out"
e2e_finish
