#!/usr/bin/env bash
# A link planted in the product's folder is never passed through:
#
#   zorsetup_links.sh <ZorSetup.exe> <zorpack> <lumaglimpse_testkit.exe>
#
# Acme Sketch 1.0 is installed, and its docs folder is then replaced by a
# Unix symbolic link (a reparse point to Windows programs under Wine) to a
# folder of the user's that holds a Manual.txt of its own and a letter.
# - The upgrade to 1.1 writes nothing through it: it fails (exit 4), the
#   machine is as it was, and its log names the link.
# - The uninstall removes everything else (exit 0), leaves the link, the
#   folders that hold it and the user's folder whole, and its log names
#   the link.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/zorsetup_lib.sh"
e2e_with_display "$@"
zorsetup_start zorsetup_links "$@"

# The user's folder the link will lead to.
mine=$drive/users/Public/Documents/Mine
mkdir -p "$mine"
v10=$(package 1.0)
v11=$(package 1.1)
log='C:\windows\temp\zorsetup.log'
log_unix=$windows/temp/zorsetup.log
printf "the user's manual\r\n" >"$mine/Manual.txt"
printf 'a letter\r\n' >"$mine/letter.txt"
mine_files() { (cd "$mine" && md5sum -- *); }
mine_before=$(mine_files)
before=$(full_snapshot)

run_engine "$v10" /S "/LOG=$log"
expect_rc 0 "the install of 1.0"
[[ -f $install/docs/Manual.txt ]] || e2e_die "1.0 has no docs/Manual.txt to replace"
rm -rf "$install/docs"
ln -s "$mine" "$install/docs"
planted=$(full_snapshot)
named='Sketch\docs is a symbolic link, junction or mount point'

# --- the upgrade ---------------------------------------------------------------
rm -f "$log_unix"
run_engine "$v11" /S "/LOG=$log"
expect_rc 4 "the upgrade to 1.1 with docs a link"
same_snapshot "$planted" "$(full_snapshot)" "the failed upgrade leaves the machine as it was"
[[ $(mine_files) == "$mine_before" ]] && pass "the upgrade wrote nothing in the user's folder" ||
  fail "the user's folder changed: $(mine_files)"
grep -qF "$named" "$log_unix" && pass "the upgrade's log names the link" ||
  fail "the upgrade's log does not name the link: $(tr -d '\r' <"$log_unix" | tail -n 5)"

# --- the uninstall -------------------------------------------------------------
rm -f "$log_unix"
run_engine "$install/Uninstall.exe" /S /UNINSTALL "/LOG=$log"
expect_rc 0 "the uninstall with docs a link"
want=$( {
  echo "$before"
  echo "d $install_rel"
  echo "d ${install_parents_rel[0]}"
  echo "l $install_rel/docs"
} | LC_ALL=C sort)
same_snapshot "$want" "$(full_snapshot)" "the uninstall removes all but the link and the folders that hold it"
[[ $(mine_files) == "$mine_before" ]] && pass "the uninstall removed nothing of the user's folder" ||
  fail "the user's folder changed: $(mine_files)"
grep -qF "$named" "$log_unix" && pass "the uninstall's log names the link" ||
  fail "the uninstall's log does not name the link: $(tr -d '\r' <"$log_unix" | tail -n 5)"
e2e_finish
