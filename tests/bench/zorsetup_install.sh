#!/usr/bin/env bash
# The generic engine under Wine against the package tool's extraction of the
# same package, measured in the same run, in a copy of the end-to-end tests'
# template prefix:
#
#   zorsetup_install.sh <ZorSetup.exe 64-bit> <ZorSetup.exe 32-bit or -> <zorpack> <zorpack.exe>
#                       <lumaglimpse_testkit.exe> <corpus folder> [runs]
#
# Rows: each program's size (target: 1 MiB); a silent installation of the
# benchmark corpus (ZorSetup.exe /S /D=...) against `zorpack.exe extract`
# of the same package into a folder of the same drive (target: at most
# 1.5 times its time), best of `runs` (default 3), the two taking turns;
# the installation is uninstalled (untimed) between runs, so each one is
# a fresh installation. Exits 1 when a target is missed.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/zorsetup_lib.sh"
source "$here/bench_table.sh"
e2e_with_display "$@"
[[ $# -ge 6 && -f $4 && -d $6 ]] ||
  e2e_die "usage: $0 <ZorSetup.exe> <ZorSetup.exe 32-bit|-> <zorpack> <zorpack.exe> <testkit.exe> <corpus> [runs]"
engine32=$2 zorpack_exe=$(cd "$(dirname "$4")" && pwd)/$(basename "$4") corpus=$(cd "$6" && pwd) runs=${7:-3}
zorsetup_start bench_zorsetup "$1" "$3" "$5"

# The corpus as a product: one group per top folder, all installing.
python3 - "$corpus" >"$products/bench.json" <<'PY'
import json, os, sys
corpus = sys.argv[1]
groups = [{"name": g, "tree": {"kind": "folder", "name": "Bench", "destination": True,
                               "children": [{"kind": "folder", "name": g, "fromFolder": os.path.join(corpus, g)}]}}
          for g in sorted(os.listdir(corpus)) if os.path.isdir(os.path.join(corpus, g))]
print(json.dumps({"formatVersion": 1,
                  "product": {"name": "Bench", "company": "Zor", "version": "1.0",
                              "defaultInstallFolder": "[ProgramFile]\\Zor\\Bench"},
                  "fileGroups": groups}, indent=1))
PY
"$zorpack" build "$products/bench.json" -o "$drive/bench.exe" --engine "$engine" -q || e2e_die "cannot build the package"
cp "$zorpack_exe" "$drive/zorpack.exe"
bytes=$(du -sb "$corpus" | cut -f1)

now_ms() { date +%s%3N; }
install_once() {
  local t0 t1
  t0=$(now_ms)
  wine 'C:\bench.exe' /S '/D=C:\bench\installed' </dev/null >/dev/null 2>&1 || e2e_die "the installation failed ($?)"
  t1=$(now_ms)
  echo $((t1 - t0))
  wine 'C:\bench\installed\Uninstall.exe' /UNINSTALL /S </dev/null >/dev/null 2>&1 || e2e_die "the uninstall failed ($?)"
  settle
}
extract_once() {
  local t0 t1
  t0=$(now_ms)
  wine 'C:\zorpack.exe' extract 'C:\bench.exe' --dest 'C:\bench\extracted' -q </dev/null >/dev/null 2>&1 ||
    e2e_die "zorpack.exe extract failed ($?)"
  t1=$(now_ms)
  echo $((t1 - t0))
  rm -rf "$drive/bench/extracted"
}

# One unmeasured run each: Wine's first start of a program loads more.
install_once >/dev/null
extract_once >/dev/null
best_install='' best_extract=''
for ((i = 1; i <= runs; i++)); do
  ms=$(install_once) && rms=$(extract_once) || exit 2
  echo "run $i: installation $ms ms, extraction $rms ms"
  [[ -z $best_install || $ms -lt $best_install ]] && best_install=$ms
  [[ -z $best_extract || $rms -lt $best_extract ]] && best_extract=$rms
done
wineserver -k >/dev/null 2>&1
wineserver -w >/dev/null 2>&1
rm -rf "$WINEPREFIX"

limit_size=1048576  # 1 MiB
size64=$(stat -c %s "$engine")
bench_row "ZorSetup.exe, 64-bit" "$size64 bytes" "-" "-" "<= $limit_size bytes" "$(bench_verdict "size64 <= limit_size")"
if [[ -f $engine32 ]]; then
  size32=$(stat -c %s "$engine32")
  bench_row "ZorSetup.exe, 32-bit" "$size32 bytes" "-" "-" "<= $limit_size bytes" \
    "$(bench_verdict "size32 <= limit_size")"
fi
bench_row "silent install of the corpus ($bytes bytes, best of $runs)" "$best_install ms" \
  "$best_extract ms (zorpack.exe extract)" "$(bench_ratio "$best_install" "$best_extract")" "<= 1.50" \
  "$(bench_verdict "best_install * 100 <= best_extract * 150")"
bench_print_table
exit "$bench_missed"
