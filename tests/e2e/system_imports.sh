#!/usr/bin/env bash
# Fails when a program that goes to users needs a library Windows does not
# have. Under Wine such a program still runs (Wine brings zlib1.dll and
# more of its own), so only the import table tells.
#
#   system_imports.sh <objdump> <file or folder>...
#
# A folder stands for every .exe and .dll below it.
set -u
objdump=$1
shift
system=" advapi32.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ntdll.dll ole32.dll "
system+=" oleaut32.dll shell32.dll shlwapi.dll user32.dll version.dll winspool.drv "
files=()
for arg in "$@"; do
  if [[ -d $arg ]]; then
    while IFS= read -r f; do files+=("$f"); done < <(find "$arg" -type f \( -iname '*.exe' -o -iname '*.dll' \) | sort)
  else
    [[ -f $arg ]] || { echo "FAIL: no such file: $arg"; exit 1; }
    files+=("$arg")
  fi
done
status=0
for f in "${files[@]}"; do
  for dll in $("$objdump" -p "$f" | awk '/DLL Name:/ { print tolower($3) }'); do
    [[ $system == *" $dll "* ]] && continue
    echo "FAIL: $(basename "$f") needs $dll, which Windows does not have"
    status=1
  done
done
((status == 0)) && echo "ok: ${#files[@]} programs import only the system's libraries"
exit $status
