#!/usr/bin/env bash
# Fails when a program that goes to users needs a library Windows does not
# have. Under Wine such a program still runs (Wine brings zlib1.dll and
# more of its own), so only the import table tells.
#
#   system_imports.sh <objdump> <file or folder>... [--known <file>...]
#
# A folder stands for every .exe and .dll below it. The files after --known
# are the programs that run elevated from a folder others may have put
# files in (the setups from a download folder, the uninstaller from the
# install folder): they import statically only the system's known
# libraries, which Windows takes from the system folder whatever lies
# beside the program; every other library they load later, from the system
# folder alone.
set -u
objdump=$1
shift
system=" advapi32.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ntdll.dll ole32.dll "
system+=" oleaut32.dll shell32.dll shlwapi.dll user32.dll version.dll winspool.drv "
# The libraries Windows 7 and later list as known (HKLM\System\
# CurrentControlSet\Control\Session Manager\KnownDLLs), and ntdll, which
# every process has already.
known=" advapi32.dll comdlg32.dll gdi32.dll imagehlp.dll imm32.dll kernel32.dll msvcrt.dll ntdll.dll ole32.dll "
known+=" oleaut32.dll psapi.dll rpcrt4.dll setupapi.dll shell32.dll shlwapi.dll user32.dll ws2_32.dll "
files=()
kinds=()
kind=system
for arg in "$@"; do
  if [[ $arg == --known ]]; then
    kind=known
  elif [[ -d $arg ]]; then
    while IFS= read -r f; do
      files+=("$f")
      kinds+=("$kind")
    done < <(find "$arg" -type f \( -iname '*.exe' -o -iname '*.dll' \) | sort)
  else
    [[ -f $arg ]] || { echo "FAIL: no such file: $arg"; exit 1; }
    files+=("$arg")
    kinds+=("$kind")
  fi
done
status=0
for i in "${!files[@]}"; do
  f=${files[$i]}
  for dll in $("$objdump" -p "$f" | awk '/DLL Name:/ { print tolower($3) }'); do
    if [[ ${kinds[$i]} == known ]]; then
      [[ $known == *" $dll "* ]] && continue
      echo "FAIL: $(basename "$f") imports $dll, which Windows may load from the program's folder"
    else
      [[ $system == *" $dll "* ]] && continue
      echo "FAIL: $(basename "$f") needs $dll, which Windows does not have"
    fi
    status=1
  done
done
((status == 0)) && echo "ok: ${#files[@]} programs import only the system's libraries"
exit $status
