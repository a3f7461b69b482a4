#!/usr/bin/env bash
# Ours is ours, and one run at a time:
#
#   zorsetup_identity.sh <ZorSetup.exe> <zorpack> <lumaglimpse_testkit.exe>
#
# Acme Sketch 1.0 (with a product id of its own) is installed.
# - Acme Paint, another product, given Sketch's folder with /D=, is refused
#   (exit 1): the machine is as it was, and its log names Sketch.
# - A product of the same name, "Sketch" by Acme, with another id, is
#   refused (exit 1): Sketch's entry is not taken, nothing changes.
# - Sketch's uninstall then leaves the machine exactly as it was before:
#   neither attempt left anything of its own, nor took anything of Sketch's.
# - Two silent installations of Sketch started at once (its package holds
#   a large file, so one is still at work when the other starts): one ends
#   with 0, the other with 1, and its log says another setup of Sketch is
#   running. The uninstall leaves the machine as it was before.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/zorsetup_lib.sh"
e2e_with_display "$@"
zorsetup_start zorsetup_identity "$@"

sketch_id='{5B0D6E2A-7C41-4F38-A9E6-1D2C3B4A5F60}'

# identity_package NAME ID [MEGABYTES]: Acme NAME 1.0 with the product id
# ID (and a file of MEGABYTES of zeros, which packs small and takes its
# time to unpack), as $products/NAME-ID.exe; prints its path.
identity_package() {
  local name=$1 id=$2 megabytes=${3:-0} dir=$products/src-$1-${#2}-${3:-0}
  "$here/zorsetup_product.sh" "$dir" 1.0 || e2e_die "cannot describe Acme $name"
  sed -i -e "s/\"name\": \"Sketch\", \"company\"/\"id\": \"$id\", \"name\": \"$name\", \"company\"/" "$dir/sketch.json"
  grep -qF "\"id\": \"$id\"" "$dir/sketch.json" || e2e_die "the description of Acme $name has no id"
  [[ $megabytes -gt 0 ]] && head -c "$((megabytes << 20))" /dev/zero >"$dir/common/Large.bin"
  local out=$products/$name-${#id}-$megabytes.exe
  "$zorpack" build "$dir/sketch.json" -o "$out" --engine "$engine" -q >&2 || e2e_die "cannot build Acme $name"
  echo "$out"
}

sketch=$(identity_package Sketch "$sketch_id")
paint=$(identity_package Paint 'com.example.acme-paint')
other_sketch=$(identity_package Sketch 'com.example.another-sketch')
log='C:\windows\temp\zorsetup.log'
log_unix=$windows/temp/zorsetup.log
before=$(full_snapshot)

run_engine "$sketch" /S "/LOG=$log"
expect_rc 0 "the install of Sketch"
key_lines "$uninstall_key" | grep -qF "|ZorProductId|REG_SZ|$sketch_id" &&
  pass "the uninstall entry keeps Sketch's product id" || fail "no ZorProductId in $(key_lines "$uninstall_key")"
installed=$(full_snapshot)

# --- another product into Sketch's folder --------------------------------------
rm -f "$log_unix"
run_engine "$paint" /S "/LOG=$log" "/D=$install_win"
expect_rc 1 "Paint given Sketch's folder"
same_snapshot "$installed" "$(full_snapshot)" "Paint's attempt changes nothing"
grep -qF "holds another product: \"Sketch\"" "$log_unix" && pass "Paint's log names Sketch in that folder" ||
  fail "Paint's log does not name Sketch: $(tr -d '\r' <"$log_unix" | tail -n 3)"

# --- another product of the same name ------------------------------------------
rm -f "$log_unix"
run_engine "$other_sketch" /S "/LOG=$log"
expect_rc 1 "another product named Sketch"
same_snapshot "$installed" "$(full_snapshot)" "its attempt changes nothing"
grep -qF "$sketch_id" "$log_unix" && pass "its log names the installed Sketch's id" ||
  fail "its log does not name the installed Sketch: $(tr -d '\r' <"$log_unix" | tail -n 3)"

run_engine "$install/Uninstall.exe" /S /UNINSTALL
expect_rc 0 "Sketch's uninstall"
same_snapshot "$before" "$(full_snapshot)" "Sketch's uninstall leaves the machine as it was"

# --- two runs at once ----------------------------------------------------------
large=$(identity_package Sketch "$sketch_id" 192)
line="\"$(winepath -w "$large" 2>/dev/null)\" /S"
first=$(mktemp) second=$(mktemp)
win "$testkit" run-line "$line /LOG=C:\\windows\\temp\\first.log" >"$first" &
one=$!
win "$testkit" run-line "$line /LOG=C:\\windows\\temp\\second.log" >"$second" &
two=$!
wait "$one" "$two"
settle
codes=$(sed -n 's/^exit: //p' "$first" "$second" | LC_ALL=C sort | tr '\n' ' ')
[[ $codes == '0 1 ' ]] && pass "of two installs at once, one exits 0 and the other 1" ||
  fail "two installs at once exit with: $codes ($(cat "$first" "$second"))"
refused=$(grep -l -F 'Another setup of Sketch is running' "$windows/temp/first.log" "$windows/temp/second.log")
[[ $(wc -l <<<"$refused") -eq 1 && -n $refused ]] && pass "the second run's log says another setup of Sketch runs" ||
  fail "the logs say: $(tr -d '\r' <"$windows/temp/first.log" | tail -n 2) / $(tr -d '\r' <"$windows/temp/second.log" | tail -n 2)"
rm -f "$first" "$second"
run_engine "$install/Uninstall.exe" /S /UNINSTALL
expect_rc 0 "the uninstall after the two runs"
rm -f "$windows/temp/first.log" "$windows/temp/second.log" "$log_unix"
same_snapshot "$before" "$(full_snapshot)" "the machine after the uninstall is as it was before"
e2e_finish
