#!/usr/bin/env bash
# What the generic engine's wizard leaves when the user stops, in one
# prefix:
#
#   zorsetup_wizard_cancel.sh <ZorSetup.exe> <zorpack> <lumaglimpse_testkit.exe>
#
# - Cancel on the progress page of a package with 3000 more files asks; the
#   run waits for the answer, Yes rolls back what was done, the finish page
#   says so and the program ends with exit code 5: files and registry are
#   as before.
# - A second copy started while the wizard shows ends at once with exit
#   code 1 and leaves the first one in front; Escape on the introduction
#   page asks too; Yes ends with exit code 2.
# - A selector that refuses (an operating-system selector for Windows XP
#   only, after the introduction) shows its message on a page of its own
#   with Close alone; nothing is changed and the exit code is 1.
# - After a silent installation, the uninstaller opened without a switch
#   asks in the wizard's frame, naming the product, and Cancel there ends
#   with exit code 2 and nothing removed; Enter removes it and the finish
#   page says so: the machine is as before the installation.
# - The package's wizard that removes the product while another program
#   holds the uninstaller leaves it and the folders the installation made
#   around it for the restart, in that order, and ends on the restart page
#   (exit 3010).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/zorsetup_wizard_lib.sh"
e2e_with_display "$@"
wizard_start_test zorsetup_wizard_cancel "$@"

big=$products/big
mkdir -p "$big"
# Many small files: the run asks whether it is cancelled before each, and
# takes seconds under Wine, so Cancel finds it running.
head -c $((3000 * 2048)) /dev/urandom | split -b 2048 -a 4 -d - "$big/data"
pkg=$(notely 2.0 "$big")
before=$(full_snapshot)

# To the progress page: language, splash, introduction, information,
# licence (accepted), registration, folder.
to_progress() {
  to_licence
  keys "Alt+A, Enter" alt+a enter
  page "the registration page" 1100 1500
  keys "a name, Enter" z enter
  page "the folder page" 1100 1600
  keys "Enter installs" enter
}

wizard_run "$pkg"
to_progress
expect "the progress page shows while the files are written" wait "$long" "$W" 1216 visible
# The page shows while the run still reads the package; a Cancel then ends
# it before any change (exit 2). Cancel once the first file is written.
written=
for _ in $(seq $((long * 10))); do
  if compgen -G "$WINEPREFIX/drive_c/$install_rel/data*" >/dev/null; then written=1; break; fi
  sleep 0.1
done
[[ -n $written ]] || fail "no file was written within ${long} s of the progress page"
expect "Cancel asks" click "$short" "$W" 2 + window "$long" "owned-by:$W" shown
shot "8-progress-cancel-question"
kit send-keys "$short" "owned-by:$W" enter >/dev/null
page "the finish page says the setup was cancelled" 1200 1806
expect "and that every change was undone" wait "$short" "$W" 1201 "text=$(text 1807)" + wait "$short" "$W" 1219 hidden
shot "9-finish-cancelled"
keys "Enter closes" enter
wizard_exit 5 "a run cancelled on the progress page"
same_snapshot "$(outside_temp <<<"$before")" "$(full_snapshot | outside_temp)" "the cancelled run left nothing"

wizard_run "$pkg"
page "the language page" 1200 1100
# (Not run_engine: it waits until no program runs, and the first one does.)
second=$(win "$testkit" run-line "\"$(winepath -w "$pkg" 2>/dev/null)\"")
[[ $second == *"exit: 1"* ]] && pass "a second copy while the wizard shows exits with 1" ||
  fail "a second copy while the wizard shows: $second"
expect "the first wizard is still there, in front" window "$short" "$W" foreground + wait "$short" "$W" 1227 visible
keys "Enter on the language page" enter
page "the introduction" 1200 1200
keys "Escape asks before leaving" escape
expect "the question" window "$long" "owned-by:$W" shown
kit send-keys "$short" "owned-by:$W" enter >/dev/null
wizard_exit 2 "leaving before any change"

refusing=$(notely 2.2 "" '{"kind": "os", "name": "OS Verify", "type": 11, "codes": [86018], "message": "Notely needs Windows XP."}')
wizard_run "$refusing"
page "the language page" 1200 1100
keys "Enter on the language page" enter
page "the introduction" 1200 1200
keys "Enter on the introduction" enter
expect "the selector's message on a page of its own, Close alone" \
  wait "$long" "$W" 1201 "text=Notely needs Windows XP." + wait "$short" "$W" 1 "text=$(text 1006)" \
  + wait "$short" "$W" 2 hidden + wait "$short" "$W" 3 hidden
shot "12-refused"
keys "Enter closes" enter
wizard_exit 1 "a refusing selector"
same_snapshot "$(outside_temp <<<"$before")" "$(full_snapshot | outside_temp)" "the refused run changed nothing"

small=$(notely 2.0)
run_engine "$small" /S
expect_rc 0 "a silent installation"
installed=$(full_snapshot)
uninstaller=$install/Uninstall.exe
question=$(text 2007)
wizard_run "$uninstaller"
expect "the uninstaller asks in the frame, naming the product, under a heading of its own" \
  wait "$long" "$W" 1201 "text=$question" + wait "$short" "$W" 1100 "text=$(text 2008)" \
  + wait "$short" "$W" 1 "text=$(text 1002)" + wait "$short" "$W" 1 focused
shot "13-uninstall-question"
keys "Escape leaves" escape
wizard_exit 2 "the uninstaller left at its question"
same_snapshot "$installed" "$(full_snapshot)" "nothing was removed"
wizard_run "$uninstaller"
expect "the question again" wait "$long" "$W" 1201 "text=$question"
keys "Enter removes" enter
page "the finish page says the product is removed" 1200 1804
keys "Enter finishes" enter
wizard_exit 0 "the uninstaller through the wizard"
same_snapshot "$(outside_temp <<<"$before")" "$(full_snapshot | outside_temp)" \
  "the uninstaller left the machine as before the installation"

# The package's wizard removes the product while another program holds the
# uninstaller: it and the folders the installation made around it wait for
# the restart, in that order, and the restart page follows (with
# /NORESTART "later" is the choice: exit 3010).
run_engine "$small" /S
expect_rc 0 "a silent installation again"
hold_uninstaller
wizard_run "$small" /NORESTART
page "the language page" 1200 1100
keys "Enter on the language page" enter
page "the maintenance page" 1100 2000
keys "the down arrow moves to Remove" down
expect "Remove chosen" wait "$short" "$W" 1226 checked
keys "Enter removes, after a question" enter
expect "the removal asks first" window "$long" "owned-by:$W" shown
kit send-keys "$short" "owned-by:$W" enter >/dev/null
page "the restart page follows the removal" 1200 1900
shot "14-removed-uninstaller-held"
keys "Enter finishes, restarting later" enter
wizard_exit 3010 "a removal that leaves the held uninstaller for the restart"
left_for_restart
left=$(added "$(outside_temp <<<"$before")" "$(snapshot | outside_temp)")
want=$(printf '%s\n' "d ${install_parents_rel[0]}" "d $install_rel" "f $install_rel/Uninstall.exe" | LC_ALL=C sort)
[[ $left == "$want" ]] && pass "only the uninstaller and its folders are left" ||
  { fail "left after the removal:"; echo "$left" >&2; }

e2e_finish
