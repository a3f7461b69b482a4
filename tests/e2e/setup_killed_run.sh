#!/usr/bin/env bash
# A run that is killed leaves its language and renderer folders in the temp
# folder; the next run sweeps them at its start, and only them:
#
#   setup_killed_run.sh <package> <stage folder> <lumaglimpse_testkit.exe>
#
# The first copy is held in place by message 104 (a damaged package), after
# start-up has written both folders, and killed there. Beside its folders
# wait folders the sweep must leave whole: one of our name form holding a
# file we never write, one of another name holding our files. The next,
# silent run installs; afterwards only those two remain.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/setup_lib.sh"
e2e_with_display "$@"
e2e_start killed_run "$@"

damaged=$WINEPREFIX/LumaglimpseSetup-damaged.exe
cut_package "$damaged"
temp_rel=$(temp_folders | grep -m1 '^users/')
[[ -n $temp_rel ]] || e2e_die "no temp folder of the user in the prefix"
temp=$drive/$temp_rel

# Started directly, so that $! is the program's own process (wine execs it).
wine "$damaged" -s </dev/null >/dev/null 2>&1 &
victim=$!
win "$testkit" press "$caption" 60 0 >/dev/null || e2e_die "the first copy shows no message"
left=$(payload_folders)
[[ $(wc -l <<<"$left") == 2 ]] || e2e_die "the first copy's folders are not both there: ${left:-none}"
kill -KILL "$victim"
wait "$victim" 2>/dev/null
win "$testkit" window 30 "$caption" gone >/dev/null || e2e_die "the killed copy's message is still shown"
[[ $(payload_folders) == "$left" ]] && pass "the killed copy left its folders: $(tr '\n' ' ' <<<"$left")" ||
  fail "after the kill: $(payload_folders)"

# Not ours to sweep.
mkdir -p "$temp/LumaglimpseRenderer.50" "$temp/LumaglimpseRenderer.old"
cp "$temp"/LumaglimpseRenderer.*/d3dx9_35.dll "$temp/LumaglimpseRenderer.50/" 2>/dev/null ||
  echo stand-in >"$temp/LumaglimpseRenderer.50/d3dx9_35.dll"
echo "someone's notes" >"$temp/LumaglimpseRenderer.50/notes.txt"
echo "a library of ours, in a folder of another name" >"$temp/LumaglimpseRenderer.old/DevIL.dll"
foreign_before=$(cd "$temp" && find LumaglimpseRenderer.50 LumaglimpseRenderer.old -printf '%y %p %s\n' | LC_ALL=C sort)

run_setup "$package" -s
[[ -f $install/Lumaglimpse.exe ]] && pass "the next run installed" || fail "the next run did not install: $(log_lines)"
remaining=$(payload_folders)
expected=$(printf '%s\n' "$temp_rel/LumaglimpseRenderer.50" "$temp_rel/LumaglimpseRenderer.old")
[[ $remaining == "$expected" ]] && pass "the killed copy's folders are gone, the next run's too" ||
  fail "payload folders after the next run: $(tr '\n' ' ' <<<"$remaining")"
foreign_after=$(cd "$temp" && find LumaglimpseRenderer.50 LumaglimpseRenderer.old -printf '%y %p %s\n' 2>/dev/null | LC_ALL=C sort)
[[ $foreign_after == "$foreign_before" ]] && pass "folders not ours (a foreign file inside, another name) are left whole" ||
  fail "folders not ours changed: $(diff <(echo "$foreign_before") <(echo "$foreign_after") | tr '\n' ' ')"

e2e_finish
