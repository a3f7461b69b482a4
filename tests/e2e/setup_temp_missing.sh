#!/usr/bin/env bash
# The temp folder is missing when the setup starts:
#
#   setup_temp_missing.sh <package> <stage folder> <lumaglimpse_testkit.exe>
#
# Without a place for its language modules the setup once fell back on its
# built-in Simplified Chinese texts on an English system: shortcuts named
# in Chinese, "Lang" of the Chinese row. A silent run with every temp
# folder of the user gone installs in English (row 1) with the English
# shortcut names, and leaves no payload folder behind.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wizard_lib.sh"
source "$here/setup_lib.sh"
e2e_with_display "$@"
e2e_start temp_missing "$@"
wizard_language en

gone=()
while IFS= read -r t; do
  [[ $t == users/* ]] || continue
  rm -rf "${drive:?}/$t" && gone+=("$t")
done < <(temp_folders)
((${#gone[@]} > 0)) || e2e_die "no temp folder of the user in the prefix"
before=$(snapshot)
run_setup "$package" -s
[[ $(log_lines) == $'[ResponseResult] [CRLF]\nResultCode=0 [CRLF]' ]] &&
  pass "the installation succeeds without a temp folder (${gone[*]} removed)" || fail "result log: $(log_lines)"
new=$(added "$before" "$(snapshot)")
check_module_links "$new"
lang=$(reg_values "$product_key" 32 | grep '^Lang|')
[[ $lang == 'Lang|REG_DWORD|0x1' ]] && pass "the installation is registered in English (row 1)" ||
  fail "registered language: $lang"
check_no_payload_folder
e2e_finish
