# Shared part of the generic engine's wizard tests under Wine: the test
# product Notely (tests/e2e/zorsetup_wizard/: two languages, a licence, an
# information text, its own pictures), the texts its string tables give
# each page, and the pages as the keyboard walks them. Sourced after
# zorsetup_lib.sh's helpers by zorsetup_wizard_*.sh, which call
#
#   wizard_start_test <test name> <ZorSetup.exe> <zorpack> <lumaglimpse_testkit.exe>
#
# Page checks take their expected words from product.json by text number
# (docs/zorsetup-wizard.md), so a page showing the other language's text, or
# the built-in English where the table has its own, fails.
source "$(dirname "${BASH_SOURCE[0]}")/zorsetup_lib.sh"

notely_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/zorsetup_wizard" && pwd)
long=${ZOR_WIZARD_WAIT:-30}
short=5

wizard_start_test() {
  local name=$1
  shift
  zorsetup_start "$name" "$@"
  install_win='C:\Program Files\Acme\Notely'
  install_rel='Program Files/Acme/Notely'
  install=$drive/$install_rel
  install_parents_rel=('Program Files/Acme')
  uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Acme Notely'
  product_key='HKLM\Software\Acme\Notely'
  user_key='HKCU\Software\Acme\Notely'
  shots=$(dirname "$WINEPREFIX")/shots/$name
  rm -rf "$shots"
  mkdir -p "$shots"
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  wizard_lang 1033
}

# wizard_language CODE: the language a test of en, de or ja runs in: $code,
# $lang_arg (its id) and, for ja, the copy of Notely whose second language
# is Japanese. Fails on any other code.
wizard_language() {
  case $1 in
    en) lang_arg=1033 ;;
    de) lang_arg=1031 ;;
    ja) lang_arg=1041 notely_japanese=1 ;;
    *) return 1 ;;
  esac
  code=$1
}

# to_licence: from the start of a run to the licence page, in English:
# the language page, the splash, the introduction and the information page.
to_licence() {
  page "the language page" 1200 1100
  keys "Enter on the language page" enter
  page "the introduction" 1200 1200
  keys "Enter" enter
  page "the information page" 1100 1300
  keys "Enter" enter
  page "the licence page" 1100 1400
}

# notely VERSION [FOLDER [STEP-JSON]]: builds Notely VERSION as
# $products/notely-VERSION.exe and prints its path; the files of FOLDER (if
# not "") join its common files, and STEP-JSON (a step) stands after the
# introduction. With $notely_japanese set, Japanese (japanese.json, 1041)
# takes German's place.
notely() {
  local version=$1 extra=${2:-} step=${3:-} dir=$products/notely-src-$1
  rm -rf "$dir"
  cp -a "$notely_dir" "$dir"
  [[ -n $extra ]] && cp -a "$extra"/. "$dir/files/common/"
  "$dir/variant.py" "$dir/product.json" --version "$version" ${step:+--step "$step"} \
    ${notely_japanese:+--japanese} -o "$dir/product.json" ||
    e2e_die "cannot describe Notely $version"
  cp "$dir/product.json" "$products/notely.json"
  "$zorpack" build "$dir/product.json" -o "$products/notely-$version.exe" --engine "$engine" -q >&2 ||
    e2e_die "cannot build Notely $version"
  echo "$products/notely-$version.exe"
}

# wizard_lang ID: the language whose texts the page checks expect (1033,
# 1031); sets $W, the frame's caption.
wizard_lang() {
  lang_id=$1
  W=$(text 1000)
}

# text NUMBER: the text the string table of $lang_id gives NUMBER in the
# last Notely built, with its placeholders resolved (the version is
# $notely_version).
text() {
  local json=$products/notely.json
  [[ -f $json ]] || json=$notely_dir/product.json
  python3 - "$json" "$lang_id" "$1" "${notely_version:-2.0}" <<'PY'
import json, sys
path, lang, number, version = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
d = json.load(open(path, encoding="utf-8"))
table = next(t for t in d["stringTables"] if t["language"] == lang)
text = next(s["text"] for s in table["strings"] if s["id"] == number)
for k, v in {"[ProductName]": "Notely", "[Company]": "Acme", "[ProductVersion]": version}.items():
    text = text.replace(k, v)
sys.stdout.write(text)
PY
}

# shot NAME: the wizard's window, once painted, as $shots/NAME.png (the
# kit photographs the screen; ImageMagick crops it to the window).
shot() {
  local geom bmp=$shots/$1.bmp
  if ! geom=$(kit paint "$short" "$W" + rect "$short" "$W"); then
    fail "no screenshot $1: $geom"
    return
  fi
  kit photo "$short" "$W" shown "Z:${bmp//\//\\}" >/dev/null &&
    convert "$bmp" -crop "$(tail -n1 <<<"$geom")" +repage "$shots/$1.png" && rm -f "$bmp" ||
    fail "could not photograph $1"
}

# keys WHAT KEY...: types the keys into the wizard.
keys() {
  local what=$1
  shift
  expect "$what" send-keys "$short" "$W" "$@"
}

# page WHAT CONTROL TEXT-NUMBER: waits for the page whose control shows
# text NUMBER of the language.
page() {
  expect "$1" wait "$long" "$W" "$2" "text=$(text "$3")"
}

# wizard_run PACKAGE [ARGUMENTS]: the engine started in the background as
# the system starts a program (the kit's run-line: `wine setup.exe` would
# go through Wine's start.exe for a program that asks for administrator
# rights, which lingers a minute after it); $wizard_rc gets its exit code.
wizard_run() {
  wizard_rc=$WINEPREFIX.wizard-rc
  rm -f "$wizard_rc"
  local line a
  line="\"$(winepath -w "$1" 2>/dev/null)\""
  for a in "${@:2}"; do line+=" $a"; done
  (
    out=$(win "$testkit" run-line "$line")
    sed -n 's/^exit: //p' <<<"$out" >"$wizard_rc.tmp"
    mv "$wizard_rc.tmp" "$wizard_rc"
  ) &
}

# wizard_exit WANT WHAT: the wizard's window went and its process ended
# with WANT.
wizard_exit() {
  local n
  kit window "$long" "$W" gone >/dev/null || fail "the wizard \"$W\" is still shown"
  for ((n = 0; n < 300; n++)); do
    [[ -f $wizard_rc ]] && break
    sleep 0.1
  done
  rc=$(cat "$wizard_rc" 2>/dev/null)
  settle
  [[ $rc == "$1" ]] && pass "$2: exit code $1" || fail "$2: exit code ${rc:-none}, not $1"
}

# outside_temp: a snapshot without the temporary folder's files (the
# uninstaller moved aside, the /LOG= files).
outside_temp() { grep -v '^f windows/temp/'; }

# hold_uninstaller: another program holds the installed uninstaller open
# for a minute (as a scanner reading it would), so it can neither be
# removed nor moved out of its folder; $holder is that program.
hold_uninstaller() {
  wine "$testkit" hold "$install_win\\Uninstall.exe" 60 </dev/null >"$products/hold.out" 2>&1 &
  holder=$!
  local n
  for ((n = 0; n < 100; n++)); do grep -q held "$products/hold.out" && break; sleep 0.2; done
}

# left_for_restart: after the holder ended, the uninstaller, then its
# folder and the one above wait for the restart, in that order.
left_for_restart() {
  kill "$holder" 2>/dev/null
  wait "$holder" 2>/dev/null
  local pending want
  pending=$(wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations 2>/dev/null |
    tr -d '\r' | sed 's/\\0/\n/g' | grep -F 'Acme')
  want=$(printf '%s\n' "$install_win\\Uninstall.exe" "$install_win" "${install_win%\\*}")
  [[ $(sed 's/^.*\(C:\\\)/\1/' <<<"$pending") == "$want" ]] &&
    pass "the uninstaller, then its folder and the one above wait for the restart" ||
    { fail "waiting for the restart:"; echo "$pending" >&2; }
}

# wizard_plan PACKAGE NAME ORGANISATION [zorpack plan arguments]: the plan of
# a package with what the registration page was given in the
# values that hold it ([UserName], [Organisation]).
wizard_plan() {
  plan_lines "$1" "${@:4}" | sed -e "s/^\(r .*|User|REG_SZ|\).*/\1$2/" -e "s/^\(r .*|Organisation|REG_SZ|\).*/\1$3/"
}
