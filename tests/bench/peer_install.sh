#!/usr/bin/env bash
# The generic engine against a peer installer system (NSIS, only as a
# yardstick) on one tree of files, measured side by side in one run:
#
#   peer_install.sh <ZorSetup.exe> <zorpack> <lumaglimpse_testkit.exe> <tree> [runs]
#
# The tree (tests/bench/peer_tree.py) becomes one product for each: its
# files in Program Files, a registry value, a shortcut in the common
# programs menu and an entry in the list of installed programs. It is
# packed with zorpack and with makensis (zlib, and solid LZMA), and each
# package is installed silently (into C:\Bench\Installed) and uninstalled
# silently under Wine, each
# round in a fresh copy of the end-to-end tests' template prefix, the three
# taking turns; best of `runs` (default 2). Each installation is checked
# to have placed every file, and each uninstall to have taken them away,
# so that a run that failed early is never the fast one.
#
# Rows: build time, package size, silent install, silent uninstall, each
# with its ratio to NSIS with zlib. Targets: install no slower than NSIS
# with zlib, uninstall at most 2 times its time, the package at most 5%
# larger. Exits 1 when a target is missed.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/setup_lib.sh"
source "$here/bench_table.sh"
[[ $# -ge 4 && -f $1 && -x $2 && -f $3 && -f $4/tree.done ]] ||
  e2e_die "usage: $0 <ZorSetup.exe> <zorpack> <testkit.exe> <tree made by peer_tree.py> [runs]"
command -v makensis >/dev/null || e2e_die "makensis is not installed (scripts/install-deps --peer)"
engine=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
zorpack=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
testkit=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
tree=$(cd "$4" && pwd)
runs=${5:-2}
template=${ZOR_E2E_TEMPLATE:-}
[[ -n $template && -f $template/.zor-ready ]] || e2e_die "no template prefix (ZOR_E2E_TEMPLATE='$template')"
source "$here/../wine/env.sh"
work=$(mktemp -d)
trap 'wineserver -k >/dev/null 2>&1; rm -rf "$work"' EXIT

files=$(find "$tree" -type f ! -name tree.done | wc -l)
bytes=$(find "$tree" -type f ! -name tree.done -printf '%s\n' | awk '{ s += $1 } END { print s }')
mkdir -p "$work/src"
# The tree without its marker, as both tools pack it.
cp -a "$tree/." "$work/src/" && rm -f "$work/src/tree.done"

now_ms() { date +%s%3N; }

# ---- The packages --------------------------------------------------------
python3 - "$work/src" >"$work/bench.json" <<'PY'
import json, sys
src = sys.argv[1]
print(json.dumps({
    "formatVersion": 1,
    "product": {"name": "Bench", "company": "Zor", "version": "1.0",
                "defaultInstallFolder": "[ProgramFile]\\[Company]\\[ProductName]"},
    "registryTables": [{"name": "Registry", "values": [
        {"key": "HKLM\\Software\\Zor\\Bench", "name": "InstallDir", "type": "REG_SZ", "data": "[InstallFolder]"}]}],
    "shortcutTables": [{"name": "Shortcuts", "tree": {"kind": "folder", "name": "Shortcuts", "children": [
        {"kind": "predefined", "systemFolder": "[CommonProgramsMenuFolder]", "children": [
            {"kind": "shortcut", "name": "Bench", "target": "[InstallFolder]\\bin\\lib0000.dll"}]}]}}],
    "fileGroups": [{"name": "All", "tree": {"kind": "folder", "name": "Bench", "destination": True,
                                           "fromFolder": src}}],
}, indent=1))
PY
nsi() {
  local compressor=$1 out=$2
  cat <<NSI
Unicode true
SetCompressor $compressor
Name "Bench"
OutFile "$out"
InstallDir "\$PROGRAMFILES64\\Zor\\Bench"
RequestExecutionLevel admin
Section
  SetRegView 64
  SetShellVarContext all
  SetOutPath "\$INSTDIR"
  File /r "$work/src/*"
  WriteRegStr HKLM "Software\\Zor\\Bench" "InstallDir" "\$INSTDIR"
  CreateShortcut "\$SMPROGRAMS\\Bench.lnk" "\$INSTDIR\\bin\\lib0000.dll"
  WriteUninstaller "\$INSTDIR\\Uninstall.exe"
  WriteRegStr HKLM "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Bench" "DisplayName" "Bench"
  WriteRegStr HKLM "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Bench" "UninstallString" '"\$INSTDIR\\Uninstall.exe"'
SectionEnd
Section "Uninstall"
  SetRegView 64
  SetShellVarContext all
  Delete "\$SMPROGRAMS\\Bench.lnk"
  DeleteRegKey HKLM "Software\\Zor\\Bench"
  DeleteRegKey HKLM "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Bench"
  RMDir /r "\$INSTDIR"
SectionEnd
NSI
}
declare -A build_ms size
t0=$(now_ms)
"$zorpack" build "$work/bench.json" -o "$work/zor.exe" --engine "$engine" -q || e2e_die "zorpack build failed"
build_ms[zor]=$(($(now_ms) - t0))
for kind in zlib lzma; do
  compressor=zlib
  [[ $kind == lzma ]] && compressor='/SOLID lzma'
  nsi "$compressor" "$work/nsis-$kind.exe" >"$work/bench-$kind.nsi"
  t0=$(now_ms)
  makensis -V1 "$work/bench-$kind.nsi" >"$work/makensis-$kind.log" 2>&1 ||
    { cat "$work/makensis-$kind.log" >&2; e2e_die "makensis ($kind) failed"; }
  build_ms[$kind]=$(($(now_ms) - t0))
done
for kind in zor zlib lzma; do
  exe=$work/zor.exe
  [[ $kind != zor ]] && exe=$work/nsis-$kind.exe
  size[$kind]=$(stat -c %s "$exe")
  echo "built $kind: ${size[$kind]} bytes in ${build_ms[$kind]} ms"
done

# ---- Installing and uninstalling ----------------------------------------
prefix=$work/prefix
drive=$prefix/drive_c
# A folder without blanks: NSIS takes /D= only unquoted.
installed_win='C:\Bench\Installed'
installed=$drive/Bench/Installed
fresh_prefix() {
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  rm -rf "$prefix"
  cp -a "$template" "$prefix" || e2e_die "cannot copy the template prefix"
  zor_wine_env "$prefix"
  # On /dev/null, so that the server never holds a pipe a caller reads.
  wineserver -p </dev/null >/dev/null 2>&1
  # Wine's first start in a prefix loads more; it is no part of either.
  wine cmd /c exit </dev/null >/dev/null 2>&1
}
# One round of a package, in this shell (its prefix's server is the one the
# next round and the exit stop): sets $ims and $ums.
round() {
  local kind=$1 exe t0 t1 t2 placed left
  fresh_prefix
  exe=zor.exe
  [[ $kind != zor ]] && exe=nsis-$kind.exe
  cp "$work/$exe" "$drive/setup.exe"
  t0=$(now_ms)
  wine 'C:\setup.exe' /S "/D=$installed_win" </dev/null >/dev/null 2>&1 || e2e_die "$kind: the installation failed ($?)"
  t1=$(now_ms)
  placed=$(find "$installed" -type f ! -iname 'Uninstall.*' 2>/dev/null | wc -l)
  ((placed == files)) || e2e_die "$kind: the installation placed $placed of $files files"
  if [[ $kind == zor ]]; then
    wine "$installed_win\\Uninstall.exe" /UNINSTALL /S </dev/null >/dev/null 2>&1 || e2e_die "$kind: the uninstall failed ($?)"
  else
    # In place (_?=), so that the time is the removal's own rather than
    # that of starting a copy of itself and returning at once.
    wine "$installed_win\\Uninstall.exe" /S "_?=$installed_win" </dev/null >/dev/null 2>&1 ||
      e2e_die "$kind: the uninstall failed ($?)"
  fi
  t2=$(now_ms)
  left=$(find "$installed" -type f ! -iname 'Uninstall.exe' 2>/dev/null | wc -l)
  ((left == 0)) || e2e_die "$kind: the uninstall left $left files"
  ims=$((t1 - t0)) ums=$((t2 - t1))
}
declare -A best_install best_uninstall
for ((i = 1; i <= runs; i++)); do
  for kind in zor zlib lzma; do
    round "$kind"
    echo "run $i, $kind: install $ims ms, uninstall $ums ms"
    [[ -z ${best_install[$kind]:-} || $ims -lt ${best_install[$kind]} ]] && best_install[$kind]=$ims
    [[ -z ${best_uninstall[$kind]:-} || $ums -lt ${best_uninstall[$kind]} ]] && best_uninstall[$kind]=$ums
  done
done
wineserver -k >/dev/null 2>&1
wineserver -w >/dev/null 2>&1
rm -rf "$prefix"

# ---- The table -----------------------------------------------------------
echo
echo "tree: $files files, $bytes bytes; best of $runs"
printf '%-28s %10s %12s %12s %14s\n' "" "build ms" "package B" "install ms" "uninstall ms"
for kind in zor zlib lzma; do
  name="ZorSetup.exe (zorpack)"
  [[ $kind == zlib ]] && name="NSIS, zlib"
  [[ $kind == lzma ]] && name="NSIS, solid LZMA"
  printf '%-28s %10s %12s %12s %14s\n' "$name" "${build_ms[$kind]}" "${size[$kind]}" "${best_install[$kind]}" \
    "${best_uninstall[$kind]}"
done
for kind in zlib lzma; do
  printf '%-28s %10s %12s %12s %14s\n' "ratio to NSIS, ${kind}" "$(bench_ratio "${build_ms[zor]}" "${build_ms[$kind]}")" \
    "$(bench_ratio "${size[zor]}" "${size[$kind]}")" "$(bench_ratio "${best_install[zor]}" "${best_install[$kind]}")" \
    "$(bench_ratio "${best_uninstall[zor]}" "${best_uninstall[$kind]}")"
done

bench_row "silent install (best of $runs)" "${best_install[zor]} ms" "${best_install[zlib]} ms (NSIS, zlib)" \
  "$(bench_ratio "${best_install[zor]}" "${best_install[zlib]}")" "<= 1.00" \
  "$(bench_verdict "best_install[zor] <= best_install[zlib]")"
bench_row "silent uninstall (best of $runs)" "${best_uninstall[zor]} ms" "${best_uninstall[zlib]} ms (NSIS, zlib)" \
  "$(bench_ratio "${best_uninstall[zor]}" "${best_uninstall[zlib]}")" "<= 2.00" \
  "$(bench_verdict "best_uninstall[zor] <= 2 * best_uninstall[zlib]")"
bench_row "package size" "${size[zor]} bytes" "${size[zlib]} bytes (NSIS, zlib)" \
  "$(bench_ratio "${size[zor]}" "${size[zlib]}")" "<= 1.05" "$(bench_verdict "size[zor] * 100 <= size[zlib] * 105")"
bench_print_table
exit "$bench_missed"
