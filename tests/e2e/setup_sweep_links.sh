#!/usr/bin/env bash
# The start-up sweep never deletes through a link, whatever kind:
#
#   setup_sweep_links.sh <package> <stage folder> <lumaglimpse_testkit.exe>
#
# Folders of the payload folders' names are planted in the user's temp
# folder, each holding files of our names of which one is not simply ours:
# a Unix symbolic link to a file (which Wine lists as a plain file, not a
# reparse point), a hard link (a second name of someone's document), and a
# symbolic link to a folder in place of the payload folder itself. The
# elevated setup may delete none of what they reach, nor anything beside
# them in their folders. A folder of plain files of ours beside them is
# swept, so the sweep did run.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/setup_lib.sh"
e2e_start sweep_links "$@"

temp_rel=$(temp_folders | grep -m1 '^users/')
[[ -n $temp_rel ]] || e2e_die "no temp folder of the user in the prefix"
temp=$drive/$temp_rel
docs=$drive/users/Public/Documents
mkdir -p "$docs" "$drive/Elsewhere"
echo "a letter" >"$docs/letter.txt"
echo "the accounts" >"$docs/accounts.txt"
echo "a library of another product" >"$drive/Elsewhere/DevIL.dll"

# Symbolic link to a file, alone in its folder.
mkdir "$temp/LumaglimpseLanguages.7"
ln -s "$docs/letter.txt" "$temp/LumaglimpseLanguages.7/InstallEn.dll"
# Hard link beside a plain file of ours: the folder stays whole.
mkdir "$temp/LumaglimpseLanguages.8"
ln "$docs/accounts.txt" "$temp/LumaglimpseLanguages.8/InstallEn.dll"
echo "a module" >"$temp/LumaglimpseLanguages.8/Install.dll"
# Symbolic link to a file beside a plain file of ours.
mkdir "$temp/LumaglimpseLanguages.9"
echo "a module" >"$temp/LumaglimpseLanguages.9/InstallEn.dll"
ln -s "$docs/letter.txt" "$temp/LumaglimpseLanguages.9/InstallFr.dll"
# A folder link of our name.
ln -s "$drive/Elsewhere" "$temp/LumaglimpseRenderer.10"
# Ours alone: swept.
mkdir "$temp/LumaglimpseRenderer.11"
for name in "${renderer_files[@]}"; do echo "an old library" >"$temp/LumaglimpseRenderer.11/$name"; done

planted() {
  (cd "$temp" && find LumaglimpseLanguages.7 LumaglimpseLanguages.8 LumaglimpseLanguages.9 LumaglimpseRenderer.10 \
      -printf '%y %p %l\n' 2>/dev/null | LC_ALL=C sort)
}
before=$(planted)

run_setup "$package" -s
[[ -f $install/Lumaglimpse.exe ]] && pass "the run installed" || fail "the run did not install: $(log_lines)"

[[ ! -e $temp/LumaglimpseRenderer.11 ]] && pass "a folder of our files alone is swept" ||
  fail "the folder of our files alone is still there: $(ls "$temp/LumaglimpseRenderer.11")"
check "the document behind the file link is whole" grep -qx "a letter" "$docs/letter.txt"
check "the document behind the hard link is whole" grep -qx "the accounts" "$docs/accounts.txt"
check "the library behind the folder link is whole" grep -qx "a library of another product" \
  "$drive/Elsewhere/DevIL.dll"
after=$(planted)
[[ $after == "$before" ]] && pass "every folder holding a link is left whole, the links and the files beside them too" ||
  fail "folders holding links changed: $(diff <(echo "$before") <(echo "$after") | tr '\n' ' ')"

e2e_finish
