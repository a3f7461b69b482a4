#!/usr/bin/env bash
# Runtime files of another product in the Windows folder are shared files:
#
#   setup_shared_files.sh <package> <stage folder> <lumaglimpse_testkit.exe>
#
# Another product's msvcr80.dll, StreamAid.dll and Microsoft.VC80.CRT.manifest
# (of no version, so ours cannot be shown newer) lie in the Windows folder
# and are counted by nobody. A silent installation keeps them as they are
# and counts them twice in the system's shared-library reference counts
# (their owner's use and ours); Uninstall.exe -s then leaves them, counted
# once. A runtime file nobody had goes at uninstall with its count. The COM
# library is a shared file too: another vendor's Vizorel.dll in the system
# folder survives the installation and the uninstallation, counted for its
# owner.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/setup_lib.sh"
e2e_with_display "$@"
e2e_start shared_files "$@"

shared=(msvcr80.dll StreamAid.dll Microsoft.VC80.CRT.manifest)
for f in "${shared[@]}"; do echo "another product's $f" >"$windows/$f"; done
echo "another vendor's Vizorel.dll" >"$system/Vizorel.dll"
shared_key='HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs'
# The count of C:\windows\<file> in either registry view; empty without one.
count_of() {
  local view
  for view in 64 32; do
    reg_values "$shared_key" "$view" | LC_ALL=C grep -i "^C:\\\\windows\\\\$1|REG_DWORD|" | cut -d'|' -f3 | grep . &&
      return
  done
}
# The same for the system folder's C:\windows\system32\<file>.
system_count_of() { count_of "system32\\\\$1"; }

run_setup "$package" -s
[[ -f $install/Uninstall.exe ]] || e2e_die "the installation did not happen: $(log_lines)"
for f in "${shared[@]}"; do
  check "$f of another product is kept by the installation" grep -qx "another product's $f" "$windows/$f"
  [[ $(count_of "$f") == 0x2 ]] && pass "$f is counted for its owner and for Lumaglimpse" ||
    fail "$f's count after the installation: '$(count_of "$f")'"
done
check "another vendor's Vizorel.dll is kept by the installation" grep -qx "another vendor's Vizorel.dll" "$system/Vizorel.dll"
[[ $(system_count_of Vizorel.dll) == 0x2 ]] && pass "Vizorel.dll is counted for its owner and for Lumaglimpse" ||
  fail "Vizorel.dll's count after the installation: '$(system_count_of Vizorel.dll)'"

out=$(win "$install/Uninstall.exe" -s)
rc=$?
[[ $rc -eq 0 ]] && pass "Uninstall.exe -s exits with 0" || fail "Uninstall.exe -s exited with $rc: $out"
settle
for f in "${shared[@]}"; do
  check "$f of another product is kept by the uninstallation" grep -qx "another product's $f" "$windows/$f"
  [[ $(count_of "$f") == 0x1 ]] && pass "$f is counted once, for its owner" ||
    fail "$f's count after the uninstallation: '$(count_of "$f")'"
done
check "another vendor's Vizorel.dll is kept by the uninstallation" grep -qx "another vendor's Vizorel.dll" "$system/Vizorel.dll"
[[ $(system_count_of Vizorel.dll) == 0x1 ]] && pass "Vizorel.dll is counted once, for its owner" ||
  fail "Vizorel.dll's count after the uninstallation: '$(system_count_of Vizorel.dll)'"
e2e_finish
