# Shared part of the generic engine's end-to-end tests under Wine (64-bit
# ZorSetup.exe). A test script sources this file and calls
#
#   zorsetup_start <test name> <ZorSetup.exe> <zorpack> <lumaglimpse_testkit.exe>
#
# which gives the test a prefix of its own, copied from the e2e template
# (setup_lib.sh's e2e_start, whose helpers it uses: win, check, snapshot,
# settle ...), and a folder for the product "Acme Sketch" that
# zorsetup_product.sh describes. `package VERSION` builds its package.
# A snapshot here is the files of C: and the registry below HKLM\Software
# (64-bit view) and HKCU\Software.
source "$(dirname "${BASH_SOURCE[0]}")/setup_lib.sh"

zorsetup_start() {
  local name=$1
  shift
  [[ $# -eq 3 && -f $1 && -x $2 && -f $3 ]] || e2e_die "usage: $0 <ZorSetup.exe> <zorpack> <lumaglimpse_testkit.exe>"
  engine=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  zorpack=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
  local kit=$3
  # The engine's bitness: the registry view it writes and the plan's
  # Program Files.
  engine_bits=64
  if [[ $(od -An -tx1 -j "$(($(od -An -tu4 -j60 -N4 "$1") + 24))" -N2 "$1" | tr -d ' ') == 0b01 ]]; then
    engine_bits=32
  fi
  products=$(mktemp -d)
  e2e_start "$name" "$engine" "$products" "$kit"
  trap 'wineserver -k >/dev/null 2>&1; rm -rf "$products"' EXIT
  here_e2e=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  local program_files='Program Files'
  [[ $engine_bits == 32 ]] && program_files='Program Files (x86)'
  install_win="C:\\$program_files\\Acme\\Sketch"
  install_rel="$program_files/Acme/Sketch"
  install=$drive/$install_rel
  # Folders above the install folder that an installation may make.
  install_parents_rel=("$program_files/Acme")
  uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Acme Sketch'
  product_key='HKLM\Software\Acme\Sketch'
  user_key='HKCU\Software\Acme\Sketch'
  # The shell folders of this prefix, for the plan: 23 common programs,
  # 25 common desktop.
  local f
  mapfile -t f < <(win "$testkit" folders 23 25)
  plan_folders=(--folder "23=${f[0]}" --folder "25=${f[1]}")
}

# package VERSION [zorpack build arguments]: builds Acme Sketch VERSION as
# $products/sketch-VERSION.exe and prints its path.
package() {
  local version=$1 dir=$products/src-$1
  shift
  "$here_e2e/zorsetup_product.sh" "$dir" "$version" || e2e_die "cannot describe Acme Sketch $version"
  "$zorpack" build "$dir/sketch.json" -o "$products/sketch-$version.exe" --engine "$engine" -q "$@" >&2 ||
    e2e_die "cannot build Acme Sketch $version"
  echo "$products/sketch-$version.exe"
}

# The plan of a package as this prefix would see it (plan_lines format of
# zorsetup_state.py); extra arguments go to zorpack plan.
plan_lines() {
  local json
  json=$(mktemp)
  "$zorpack" plan "$1" --json "--$engine_bits" "${plan_folders[@]}" "${@:2}" >"$json" ||
    e2e_die "zorpack plan $1 failed"
  python3 "$here_e2e/zorsetup_state.py" plan "$json"
  rm -f "$json"
}

# The registry part of a snapshot: every value below HKLM\Software (64-bit
# view), HKLM\Software (32-bit view, where WOW6432Node is not inside the
# first) and HKCU\Software, one line each.
registry_snapshot() {
  local dir n=0 args=()
  dir=$(mktemp -d)
  for spec in 'HKLM\Software:64' 'HKCU\Software:64'; do
    n=$((n + 1))
    wine reg export "${spec%:*}" "$(winepath -w "$dir/$n.reg" 2>/dev/null)" "/reg:${spec#*:}" /y >/dev/null 2>&1 ||
      e2e_die "cannot export ${spec%:*}"
    args+=("$dir/$n.reg")
  done
  # Wine keeps state of its own there (Software\Wine), which changes as
  # programs run.
  python3 "$here_e2e/zorsetup_state.py" reg "${args[@]}" | grep -v -i -e '^HKEY_[A-Z_]*\\Software\\Wine\\' -e '^HKEY_[A-Z_]*\\Software\\Wine|'
  rm -rf "$dir"
}

# Files and registry together; the registry's lines start with "r ".
full_snapshot() {
  snapshot
  registry_snapshot | sed 's/^/r /'
}

# run_line COMMAND-LINE: runs a Windows command line as the system starts
# one, waits for what it started, and sets $rc to its whole exit code
# (wine's own status holds only its low 8 bits).
run_line() {
  local out
  out=$(win "$testkit" run-line "$1")
  rc=$(sed -n 's/^exit: //p' <<<"$out")
  [[ -n $rc ]] || { fail "no exit code from: $1 ($out)"; rc=-1; }
  settle
}

# run_engine EXE ARGUMENTS...: run_line of EXE (a Unix path) with the
# arguments, those with blanks in double quotes.
run_engine() {
  local line a
  line="\"$(winepath -w "$1" 2>/dev/null)\""
  for a in "${@:2}"; do
    [[ $a == *' '* ]] && line+=" \"$a\"" || line+=" $a"
  done
  run_line "$line"
}

# expect_rc WANT WHAT: checks $rc.
expect_rc() {
  [[ $rc -eq $1 ]] && pass "$2 exits with $1" || fail "$2 exits with $rc, not $1"
}

# same_snapshot BEFORE AFTER WHAT: the two snapshots are equal.
same_snapshot() {
  if [[ $1 == "$2" ]]; then
    pass "$3"
  else
    fail "$3; added / removed:"
    added "$1" "$2" | sed 's/^/  + /' >&2
    removed "$1" "$2" | sed 's/^/  - /' >&2
  fi
}

# The values of a key as reg query shows them ("KEY|name|type|data").
key_lines() {
  local key=$1
  reg_values "$key" "$engine_bits" | sed "s#^#${key//\\/\\\\}|#"
}

# check_installed PLAN BEFORE AFTER: what an installation added is what its
# plan says, and nothing else.
#  - every planned folder and file, the uninstaller, the uninstall log and
#    the uninstaller's words are new files (with the folders above the install folder that were
#    missing); nothing else is new and nothing went;
#  - each planned registry value holds its data; the uninstall entry has
#    its values and EstimatedSize; no other registry value changed;
#  - every shortcut has the planned target, arguments, folder and icon.
check_installed() {
  local plan=$1 before=$2 after=$3 want got
  want=$( {
    grep -E '^[df] ' <<<"$plan"
    echo "f $install_rel/Uninstall.exe"
    echo "f $install_rel/$uninstall_log_name"
    echo "f $install_rel/$uninstaller_words_name"
    # Folders above the install folder that were not there.
    local p
    for p in "${install_parents_rel[@]}"; do grep -qx "d $p" <<<"$before" || echo "d $p"; done
  } | LC_ALL=C sort -u)
  got=$(added "$(grep -v '^r ' <<<"$before")" "$(grep -v '^r ' <<<"$after")")
  if [[ $got == "$want" ]]; then
    pass "the files and folders added are those of the plan"
  else
    fail "files and folders added (-) differ from the plan's (+):"
    diff <(echo "$got") <(echo "$want") >&2
  fi
  local gone
  gone=$(removed "$(grep -v '^r ' <<<"$before")" "$(grep -v '^r ' <<<"$after")")
  [[ -z $gone ]] && pass "no file or folder went" || fail "went: $gone"

  # Registry: the planned values of each key, and nothing else anywhere.
  local key
  for key in "$product_key" "$user_key" "$uninstall_key"; do
    want=$(grep "^r ${key//\\/\\\\}|" <<<"$plan" | sed 's/^r //' | LC_ALL=C sort)
    got=$(key_lines "$key" | grep -v -e '|EstimatedSize|' -e '|InstallDate|' -e '|ZorLogDigest|' | LC_ALL=C sort)
    [[ $got == "$want" ]] && pass "$key holds the planned values" ||
      { fail "$key: got (-) / planned (+)"; diff <(echo "$got") <(echo "$want") >&2; }
  done
  # EstimatedSize counts the uninstaller and the log too, not the product's
  # files alone; InstallDate is the day of the run.
  local size own
  size=$(key_lines "$uninstall_key" | sed -n 's/^.*|EstimatedSize|REG_DWORD|//p' | tr -d '\r')
  own=$(( $(stat -c %s "$install/Uninstall.exe") + $(stat -c %s "$install/$uninstall_log_name") ))
  [[ -n $size ]] && (( size * 1024 >= own )) && pass "the uninstall entry's EstimatedSize counts the uninstaller" ||
    fail "the uninstall entry's EstimatedSize '$size' KB leaves out the uninstaller ($own bytes)"
  local date
  date=$(key_lines "$uninstall_key" | sed -n 's/^.*|InstallDate|REG_SZ|//p' | tr -d '\r')
  [[ $date == "$(date +%Y%m%d)" || $date == "$(date -d yesterday +%Y%m%d)" ]] &&
    pass "the uninstall entry's InstallDate is today" || fail "the uninstall entry's InstallDate: '$date'"
  local digest
  digest=$(key_lines "$uninstall_key" | sed -n 's/^.*|ZorLogDigest|REG_SZ|//p' | tr -d '\r')
  [[ $digest == "$(sha256sum "$install/$uninstall_log_name" | cut -d' ' -f1)" ]] &&
    pass "the uninstall entry keeps the digest of the uninstall log" || fail "the uninstall entry's ZorLogDigest: '$digest'"
  local changed
  changed=$( { added "$(grep '^r ' <<<"$before")" "$(grep '^r ' <<<"$after")"
    removed "$(grep '^r ' <<<"$before")" "$(grep '^r ' <<<"$after")"; } |
    grep -v -i -E -e '^r HKEY_LOCAL_MACHINE\\Software\\(Wow6432Node\\)?Acme' -e '^r HKEY_CURRENT_USER\\Software\\Acme' \
      -e "^r HKEY_LOCAL_MACHINE\\\\Software\\\\(Wow6432Node\\\\)?Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\${uninstall_key##*\\}" ||
      true)
  [[ -z $changed ]] && pass "no other registry value changed" || fail "other registry changes: $changed"

  # Shortcuts.
  local line link info
  while IFS= read -r line; do
    link=${line#l }
    link=${link%%|*}
    info=$(win "$testkit" link-info "C:\\${link//\//\\}")
    [[ "$link|$info" == "${line#l }" ]] && pass "shortcut $link" || fail "shortcut $link is $info, planned ${line#l }"
  done < <(grep '^l ' <<<"$plan")
}

# The uninstall log's name in the install folder.
uninstall_log_name=Uninstall.log
# The uninstaller's words (its pages in the installed language) beside it.
uninstaller_words_name=Uninstall.lng
