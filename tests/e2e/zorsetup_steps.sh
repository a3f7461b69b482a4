#!/usr/bin/env bash
# Program and library steps of the generic engine:
#
#   zorsetup_steps.sh <ZorSetup.exe> <zorpack> <lumaglimpse_testkit.exe> <steplib.dll>
#
# - a package whose program step (cmd.exe of the system folder) writes a
#   marker in the install folder and whose library step registers the test
#   library (its registration writes HKLM\Software\ZorStepTest): both are
#   there after a silent installation, and zorpack plan shows the command
#   line;
# - its uninstall runs its uninstall program (which takes the marker away)
#   and unregisters the library: the machine is as before;
# - a package whose program ends with a code it does not name as success
#   fails with exit 4 and leaves nothing: no file, no registration;
# - a package whose program is no file it installs is refused by zorpack
#   build.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/zorsetup_lib.sh"
[[ $# -eq 4 && -f $4 ]] || e2e_die "usage: $0 <ZorSetup.exe> <zorpack> <lumaglimpse_testkit.exe> <steplib.dll>"
library=$4
zorsetup_start zorsetup_steps "${@:1:3}"

# describe NAME PROGRAM-ARGUMENTS [PROGRAM-FILE]: a package of Acme Sketch
# with the library and one program step, as $products/NAME.exe.
describe() {
  local name=$1 arguments=$2 file=${3:-'[SystemFolder]\\cmd.exe'} dir=$products/$1
  mkdir -p "$dir/files"
  printf 'MZ Acme Sketch\r\n' >"$dir/files/Sketch.exe"
  cp "$library" "$dir/files/steplib.dll"
  cat >"$dir/sketch.json" <<JSON
{
  "project": {"name": "Acme Sketch", "languages": [1033]},
  "product": {"name": "Sketch", "company": "Acme", "version": "1.0", "id": "com.acme.sketch",
              "defaultInstallFolder": "[ProgramFile]\\\\[Company]\\\\[ProductName]"},
  "components": [{"name": "Main", "steps": [
    {"kind": "dll", "name": "Sketch library", "file": "[InstallFolder]\\\\steplib.dll"},
    {"kind": "exe", "name": "Marker", "file": "$file", "arguments": "$arguments", "hidden": true},
    {"kind": "exe", "name": "Clean up", "file": "[SystemFolder]\\\\cmd.exe",
     "arguments": "/c del \\"[InstallFolder]\\\\marker.txt\\"", "when": "uninstall"}
  ]}],
  "fileGroups": [{"name": "Common", "tree": {"kind": "predefined", "systemFolder": "[ProgramFilesFolder]",
    "children": [{"kind": "folder", "name": "Acme", "children": [
      {"kind": "folder", "name": "Sketch", "destination": true, "fromFolder": "files"}]}]}}]
}
JSON
  "$zorpack" build "$dir/sketch.json" -o "$products/$name.exe" --engine "$engine" -q
}

log='C:\windows\temp\zorsetup.log'
log_unix=$windows/temp/zorsetup.log
step_key='HKLM\Software\ZorStepTest'

describe good '/c echo installed> \"[InstallFolder]\\marker.txt\"' || e2e_die "cannot build the package"
plan=$("$zorpack" plan "$products/good.exe" "--$engine_bits")
grep -qF "cmd.exe\" /c echo installed> \"$install_win\\marker.txt\"" \
  <<<"$plan" && pass "zorpack plan shows the resolved command line" ||
  fail "zorpack plan does not show the command line: $(grep -i marker <<<"$plan")"

before=$(full_snapshot)
run_engine "$products/good.exe" /S "/LOG=$log"
expect_rc 0 "the installation"
[[ -f $install/marker.txt ]] && pass "the program step wrote its marker" ||
  fail "no marker in $install: $(ls "$install" 2>&1)"
registered=$(key_lines "$step_key" | sed -n 's/^.*|Registered|REG_SZ|//p' | tr -d '\r')
[[ ${registered,,} == "${install_win,,}\\steplib.dll" ]] && pass "the library step registered the library" ||
  fail "HKLM\\Software\\ZorStepTest Registered is '$registered'"
grep -qF 'ended with exit code 0' "$log_unix" && pass "the log names the program's exit code" ||
  fail "the log does not name the exit code"

run_engine "$install/Uninstall.exe" /UNINSTALL /S "/LOG=$log"
expect_rc 0 "the uninstall"
same_snapshot "$before" "$(full_snapshot)" "the uninstall leaves the machine as it was: no marker, no registration"

describe failing '/c exit 7' || e2e_die "cannot build the failing package"
rm -f "$log_unix"
run_engine "$products/failing.exe" /S "/LOG=$log"
expect_rc 4 "an installation whose program fails"
same_snapshot "$before" "$(full_snapshot)" "the failed installation leaves nothing, its library unregistered"
grep -qF 'exit code 7' "$log_unix" && pass "the log names the failing exit code" ||
  fail "the log does not name exit code 7: $(tail -5 "$log_unix")"

if describe planted '/c echo' 'C:\\Temp\\helper.exe' 2>"$products/planted.err"; then
  fail "zorpack build packs a program the package does not install"
else
  grep -qF 'is no file this package installs' "$products/planted.err" &&
    pass "zorpack build refuses a program the package does not install" ||
    fail "zorpack build says: $(cat "$products/planted.err")"
fi
e2e_finish
