#!/usr/bin/env bash
# A silent installation ("-s") on a machine without the product, then a
# second one over it:
#
#   setup_silent_install.sh <package> <stage folder> <lumaglimpse_testkit.exe>
#
# After the first run the machine has exactly the files the installation
# adds (install folder, driver, runtime files in the Windows folder, the
# machine-wide settings file, five shortcuts, the result log), each with the
# bytes of the staged file it comes from, and none of the renderer's
# libraries, which it loaded from a folder of its own and removed; the
# uninstall entry and the product key in the 32-bit registry view, the
# service key, the COM class of Vizorel.dll; and the result log's two lines.
# The installed program finds all of it. The second run adds nothing but two
# more result lines, and keeps the settings file the user edited. Then the
# forms of "-f2": one path argument (quoted with a space, or the rest of
# the argument), a switch after it, a path outside the ANSI code page, a
# log that cannot be written (the default log says why), and a path holding
# "\S" that must not make the run silent.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/setup_lib.sh"
e2e_with_display "$@"
e2e_start silent_install "$@"

before=$(snapshot)
run_setup_tracing_renderer "$package" -s
after=$(snapshot)
new=$(added "$before" "$after")

# --- files ---------------------------------------------------------------------
check_installed_files "$new" English
gone=$(removed "$before" "$after")
[[ -z $gone ]] && pass "nothing was removed" || fail "removed: $gone"
check_links "$new" "Tarvex Lumaglimpse.lnk,Tarvex Lumaglimpse Help.lnk,Tarvex Lumaglimpse Uninstall.lnk" \
  "Tarvex Lumaglimpse.lnk" "Tarvex Lumaglimpse.lnk"

# --- registry --------------------------------------------------------------------
# English is row 1 of the language table.
check_installed_registry 1

# --- result log ------------------------------------------------------------------------
lines=$(log_lines)
[[ $lines == $'[ResponseResult] [CRLF]\nResultCode=0 [CRLF]' ]] && pass "the result log holds the two silent success lines" ||
  fail "result log: $lines"

# --- the program finds what was installed -------------------------------------------
report=$(win "$install/Lumaglimpse.exe" --print)
expect_report() { grep -Eq -- "$1" <<<"$report" && pass "Lumaglimpse --print: $2" || fail "Lumaglimpse --print lacks $2"; }
expect_report '^Version: 3\.0\.0 \(installed\)$' "the installed version from the product key"
expect_report '^Language: English \(index 1, 0x0409\)$' "the machine-wide English settings file"
expect_report '^Frame source: Vizorel Frame Source, ' "the registered COM frame source"
expect_report '^Stream helper: StreamAid 3\.0\.0$' "StreamAid.dll"
((failures == 0)) || echo "$report" >&2

# --- a second silent run -------------------------------------------------------------
# The user has edited the machine-wide settings file: a second run keeps it.
settings=$common_data/Lumaglimpse/main.ini
printf '; edited by the user\r\n' >>"$settings"
edited=$(sha256sum <"$settings")
run_setup "$package" -s
[[ $(sha256sum <"$settings") == "$edited" ]] && pass "the user's settings file is kept by a second run" ||
  fail "the second run replaced the user's settings file"
again=$(snapshot)
[[ $again == "$after" ]] && pass "a second silent run adds and removes no file" ||
  { fail "the second run changed the files:"; diff <(echo "$after") <(echo "$again") >&2; }
lines=$(log_lines)
[[ $lines == $'[ResponseResult] [CRLF]\nResultCode=0 [CRLF]\n[ResponseResult] [CRLF]\nResultCode=0 [CRLF]' ]] &&
  pass "the second run appended two more lines" || fail "result log after two runs: $lines"

# --- "-f2": a third run writes its lines to the log it names -----------------------
run_setup "$package" -s '-f2C:\third.log'
third=$(cat -A "$drive/third.log" 2>/dev/null | sed 's/\^M\$$/ [CRLF]/')
[[ $third == $'[ResponseResult] [CRLF]\nResultCode=0 [CRLF]' ]] && pass "-f2 sends the run's two lines to the log it names" ||
  fail "-f2 log: ${third:-missing}"
[[ $(log_lines | wc -l) == 4 ]] && pass "the default log is left alone by the -f2 run" || fail "default log after the -f2 run: $(log_lines)"

# --- "-f2" takes one argument; switches stay switches ---------------------------
# Each case: what, the arguments, the log that gets the outcome (Windows path),
# and the comment line before it ("" for none). Every run is silent but the
# last: "\S" inside a log path is no switch, so that run shows the window
# of an interactive start (the maintenance dialog: the product is
# installed), which is cancelled.
mkdir -p "$drive/my logs" "$drive/Программы"
f2_case() {
  local what=$1 log=$2 note=$3
  shift 3
  local unix
  unix=$(unix_path "$log")
  rm -f "$unix" "$result_log"
  run_setup "$package" "$@"
  local lines
  lines=$(cat -A "$unix" 2>/dev/null | sed 's/\^M\$$/ [CRLF]/')
  local want=$'[ResponseResult] [CRLF]\nResultCode=0 [CRLF]'
  [[ -n $note ]] && want="; $note [CRLF]"$'\n'"$want"
  [[ $lines == "$want" ]] && pass "-f2, $what" || fail "-f2, $what: ${lines:-no log at $log}"
}
f2_case "a space, then the path, then -s" 'C:\r1.log' "" -f2 'C:\r1.log' -s
f2_case "directly followed by the path, then -s" 'C:\x.log' "" '-f2C:\x.log' -s
[[ ! -e "$drive/x.log -s" ]] && pass "-f2: no file named after the switch that follows" || fail "-f2: 'C:\x.log -s' was written"
f2_case "a path with a space, as one argument" 'C:\my logs\r2.log' "" -s -f2 'C:\my logs\r2.log'
f2_case "a path outside the ANSI code page" 'C:\Программы\r3.log' "" -s '-f2C:\Программы\r3.log'
f2_case "a missing folder: the default log says why" 'C:\Lumaglimpse.log' \
  'the log "C:\none\r4.log" cannot be written: its folder does not exist' -s '-f2C:\none\r4.log'
f2_case "naming nothing: the default log says so" 'C:\Lumaglimpse.log' '"-f2" named no log file' -s -f2

# "\S" in the log path: an interactive start, not a silent installation.
rm -f "$drive/Setup.log"
before_wizard=$(snapshot)
start_bg "$WINEPREFIX/wizard.rc" "$package" '-f2C:\Setup.log'
W='Tarvex Lumaglimpse installation'
if win "$testkit" window 60 "$W" shown >/dev/null; then
  pass "-f2C:\Setup.log shows the maintenance dialog"
  win "$testkit" click 10 "$W" 2 + window 30 "$W" gone >/dev/null || fail "the maintenance dialog did not close on Cancel"
else
  fail "-f2C:\Setup.log showed no window"
fi
wait
settle
[[ ! -e "$drive/Setup.log" && $(snapshot) == "$before_wizard" ]] && pass "-f2C:\Setup.log installed nothing" ||
  fail "-f2C:\Setup.log changed files or wrote an outcome"

check_no_payload_folder
e2e_finish
