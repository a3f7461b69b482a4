#!/usr/bin/env bash
# Environment variables under Wine: Acme Sketch adds its bin folder to the
# machine's PATH and sets SKETCH_HOME; another program adds a folder of its
# own to PATH while the product is installed; the uninstall takes out
# exactly the product's entry and gives SKETCH_HOME back (here: removes
# it), read through `wine reg query` as any program would see them.
#
#   zorsetup_environment.sh <ZorSetup.exe> <zorpack> <lumaglimpse_testkit.exe>
here=$(cd "$(dirname "$0")" && pwd)
source "$here/zorsetup_lib.sh"
e2e_with_display "$@"
zorsetup_start zorsetup_environment "$@"

env_key='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
# "type|data" of a variable of the machine, empty when there is none.
variable() { reg_values "$env_key" 64 | grep -i "^$1|" | cut -d'|' -f2-; }

dir=$products/src-env
"$here/zorsetup_product.sh" "$dir" 1.0 || e2e_die "cannot describe Acme Sketch"
python3 - "$dir/sketch.json" <<'PY' || e2e_die "cannot add the environment list"
import json, sys
path = sys.argv[1]
description = json.load(open(path, encoding="utf-8"))
description["environment"] = [{"name": "PATH", "add": "[InstallFolder]\\bin"},
                              {"name": "SKETCH_HOME", "set": "[InstallFolder]"}]
json.dump(description, open(path, "w", encoding="utf-8"), indent=2)
PY
"$zorpack" build "$dir/sketch.json" -o "$products/sketch-env.exe" --engine "$engine" -q ||
  e2e_die "cannot build Acme Sketch with its environment list"
"$zorpack" plan "$products/sketch-env.exe" "--$engine_bits" | grep -qF "add \"$install_win\\bin\" to the end of PATH" &&
  pass "zorpack plan lists the entry" || fail "zorpack plan does not list the entry"

path_before=$(variable Path)
[[ $path_before == REG_EXPAND_SZ\|* ]] || e2e_die "the machine's PATH before: '$path_before'"
[[ -z $(variable SKETCH_HOME) ]] || e2e_die "SKETCH_HOME is set before the install"

run_engine "$products/sketch-env.exe" /S
expect_rc 0 "the install"
[[ $(variable Path) == "$path_before;$install_win\\bin" ]] && pass "the product's entry is at the end of PATH" ||
  fail "PATH after the install: '$(variable Path)'"
[[ $(variable SKETCH_HOME) == "REG_SZ|$install_win" ]] && pass "SKETCH_HOME is set" ||
  fail "SKETCH_HOME after the install: '$(variable SKETCH_HOME)'"

# Another program adds its folder while the product is installed.
with_tools="${path_before#REG_EXPAND_SZ|};$install_win\\bin;C:\\Tools"
wine reg add "$env_key" /v Path /t REG_EXPAND_SZ /d "$with_tools" /f /reg:64 >/dev/null 2>&1 ||
  e2e_die "cannot add C:\\Tools to PATH"
[[ $(variable Path) == "REG_EXPAND_SZ|$with_tools" ]] || e2e_die "PATH with C:\\Tools: '$(variable Path)'"

run_engine "$install/Uninstall.exe" /S /UNINSTALL
expect_rc 0 "the uninstall"
[[ $(variable Path) == "$path_before;C:\\Tools" ]] &&
  pass "the other program's entry stays, the product's is gone, and PATH is still REG_EXPAND_SZ" ||
  fail "PATH after the uninstall: '$(variable Path)', wanted '$path_before;C:\\Tools'"
[[ -z $(variable SKETCH_HOME) ]] && pass "SKETCH_HOME is gone with the product" ||
  fail "SKETCH_HOME after the uninstall: '$(variable SKETCH_HOME)'"
e2e_finish
