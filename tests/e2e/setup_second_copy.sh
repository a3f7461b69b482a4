#!/usr/bin/env bash
# A second copy of the setup started while the first one runs ends at once
# and changes nothing: no registry entry, and no file but, for a silent
# copy, its own outcome in the result log (an unattended caller learns it
# was refused); a wizard copy leaves no trace at all. Once the first has
# ended, the next copy runs normally.
#
#   setup_second_copy.sh <package> <stage folder> <lumaglimpse_testkit.exe>
#
# The first copy is held in place by a message box: it runs a damaged
# package silently, which writes its failure lines and shows message 104;
# nobody answers it, and it closes by itself.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/setup_lib.sh"
e2e_with_display "$@"
e2e_start second_copy "$@"

damaged=$WINEPREFIX/LumaglimpseSetup-damaged.exe
cut_package "$damaged"

start_bg "$WINEPREFIX/first.rc" "$damaged" -s
win "$testkit" press "$caption" 60 0 >/dev/null || e2e_die "the first copy shows no message"

first_lines=$'; the installation package is damaged [CRLF]\n[ResponseResult] [CRLF]\nResultCode = -1 [CRLF]'
second_lines=$'; another copy of the setup is running [CRLF]\n[ResponseResult] [CRLF]\nResultCode = -1 [CRLF]'
[[ $(log_lines) == "$first_lines" ]] && pass "the first copy's failure is logged before its message shows" ||
  fail "result log while the first copy's message shows: $(log_lines)"

for mode in wizard silent; do
  args=()
  [[ $mode == silent ]] && args=(-s)
  before=$(snapshot_full | grep -v ' Lumaglimpse.log ')
  log_before=$(log_lines)
  SECONDS=0
  timeout 120 wine "$package" "${args[@]}" >/dev/null 2>&1
  rc=$?
  took=$SECONDS
  [[ $rc -ne 124 ]] && pass "$mode: the second copy ended by itself (${took} s)" ||
    fail "$mode: the second copy was still running after 120 s"
  after=$(snapshot_full | grep -v ' Lumaglimpse.log ')
  if [[ $before == "$after" ]]; then
    pass "$mode: the second copy wrote, changed and removed no other file (temp folders included)"
  else
    fail "$mode: the second copy changed files:"
    diff <(echo "$before") <(echo "$after") | head -20 >&2
  fi
  if [[ $mode == wizard ]]; then
    [[ $(log_lines) == "$log_before" ]] && pass "wizard: no result line" || fail "wizard: result log: $(log_lines)"
  else
    [[ $(log_lines) == "$log_before"$'\n'"$second_lines" ]] && pass "silent: the second copy logged its refusal" ||
      fail "silent: result log: $(log_lines)"
  fi
  if reg_key_exists "$uninstall_key" 32 || reg_key_exists "$product_key" 32 || reg_key_exists "$service_key" 64; then
    fail "$mode: registry entries were written"
  else
    pass "$mode: no registry entries"
  fi
done

# Nobody answers the first copy's message: it closes by itself and the run
# ends (30 s after it showed).
SECONDS=0
for _ in $(seq 1 60); do [[ -f $WINEPREFIX/first.rc ]] && break; sleep 1; done
[[ -f $WINEPREFIX/first.rc ]] && pass "the first copy ended without a click" ||
  fail "the first copy still waits for a click"
wait
settle

# Its guard went with it.
run_setup "$package" -s
lines=$(log_lines)
[[ $(tail -n 2 <<<"$lines") == $'[ResponseResult] [CRLF]\nResultCode=0 [CRLF]' && -f $install/Lumaglimpse.exe ]] &&
  pass "a copy started after the first has ended installs" || fail "the next copy did not install: ${lines:-no result log}"

e2e_finish
