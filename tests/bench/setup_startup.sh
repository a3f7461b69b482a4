#!/usr/bin/env bash
# The setup program against a reference program (an earlier build of it),
# measured in the same run under Wine, in a copy of the end-to-end tests'
# template prefix:
#
#   setup_startup.sh <package> <reference package> <stage folder> <lumaglimpse_testkit.exe> [runs]
#
# Rows: the program's size (the package without the package appended: the
# setup program of the same build tree, lumaglimpse/program/LumaglimpseSetup.exe),
# the time from starting the package to its flash page being shown (best of
# `runs`, default 5, the two programs taking turns after one unmeasured
# start each; judged by the median of the runs' paired ratios, within 10%), and the bytes the start-up wrote to the temp folder by then
# (its payload folders, still there at the flash page). The program is
# ended at the flash page each time and its folders removed.
#
# Environment: ZOR_E2E_TEMPLATE (the template prefix), ZOR_SETUP_WIN32 (a
# 32-bit setup program, whose size gets a row of its own when given).
# Exits 1 when a target is missed.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/wizard_lib.sh"
source "$here/../e2e/setup_lib.sh"
source "$here/bench_table.sh"
e2e_with_display "$@"
[[ $# -ge 4 && -f $2 ]] || e2e_die "usage: $0 <package> <reference package> <stage folder> <testkit.exe> [runs]"
reference=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
runs=${5:-5}
e2e_start bench_startup "$1" "$3" "$4"
wizard_language en

# The setup program beside a package of a build tree: where it is built
# now, or where the reference's older tree built it (setup/).
program_of() {
  local tree candidate
  tree=$(dirname "$(dirname "$1")")
  for candidate in "$tree/lumaglimpse/program/LumaglimpseSetup.exe" "$tree/setup/LumaglimpseSetup.exe"; do
    [[ -f $candidate ]] && { echo "$candidate"; return 0; }
  done
  e2e_die "no setup program beside $1 (looked in lumaglimpse/program/ and setup/ of $tree)"
}

# One start: "<ms> <bytes>".
measure() {
  local out ms bytes
  out=$(kit start "Z:${1//\//\\}" + wait 60 "$W" 1019@1008 visible + elapsed + temp-bytes + end) ||
    e2e_die "no flash page from $1: $out"
  ms=$(sed -n 's/^elapsed: //p' <<<"$out")
  bytes=$(sed -n 's/^temp-bytes: //p' <<<"$out")
  # Ended at once, the program left its folders; the next start is a fresh one.
  local folder
  while IFS= read -r folder; do [[ -n $folder ]] && rm -rf "${drive:?}/$folder"; done < <(payload_folders)
  echo "$ms $bytes"
}

measure "$package" >/dev/null
measure "$reference" >/dev/null
best_new='' best_ref='' bytes_new=0 bytes_ref=0 ratios=()
# The two take turns (A B A B), so a load that comes and goes on a shared
# machine weighs on both alike; each pair gives a ratio, and the median
# ratio is judged, with a margin, rather than two bests that a few
# milliseconds of someone else's work can put either way.
for ((i = 1; i <= runs; i++)); do
  read -r ms bytes < <(measure "$package")
  read -r rms rbytes < <(measure "$reference")
  [[ -n $ms && -n $rms ]] || e2e_die "run $i: a program did not reach its flash page"
  echo "run $i: flash page after $ms ms (reference $rms ms); temp folder +$bytes bytes (reference +$rbytes)"
  ratios+=("$(bench_ratio "$ms" "$rms")")
  [[ -z $best_new || $ms -lt $best_new ]] && best_new=$ms
  [[ -z $best_ref || $rms -lt $best_ref ]] && best_ref=$rms
  ((bytes > bytes_new)) && bytes_new=$bytes
  ((rbytes > bytes_ref)) && bytes_ref=$rbytes
done
wineserver -k >/dev/null 2>&1
wineserver -w >/dev/null 2>&1
rm -rf "$WINEPREFIX"

size_new=$(stat -c %s "$(program_of "$package")") || exit 2
size_ref=$(stat -c %s "$(program_of "$reference")") || exit 2
median_ratio=$(printf '%s\n' "${ratios[@]}" | sort -g | awk '{ r[NR] = $1 } END { printf "%.2f", NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }')
limit_ratio=1.10
limit_size=2621440  # 2.5 MiB
limit_temp=1048576  # 1 MiB
bench_row "setup program, 64-bit" "$size_new bytes" "$size_ref bytes" "$(bench_ratio "$size_new" "$size_ref")" \
  "<= $limit_size bytes" "$(bench_verdict "size_new <= limit_size")"
if [[ -n ${ZOR_SETUP_WIN32:-} && -f $ZOR_SETUP_WIN32 ]]; then
  size32=$(stat -c %s "$ZOR_SETUP_WIN32")
  bench_row "setup program, 32-bit" "$size32 bytes" "-" "-" "<= $limit_size bytes" "$(bench_verdict "size32 <= limit_size")"
fi
bench_row "start-up to the flash page (best of $runs; median of paired ratios)" "$best_new ms" "$best_ref ms" \
  "$median_ratio" "<= $limit_ratio" "$(awk -v r="$median_ratio" -v l="$limit_ratio" 'BEGIN { print (r <= l ? "PASS" : "FAIL") }')"
bench_row "written to the temp folder by then" "$bytes_new bytes" "$bytes_ref bytes" "$(bench_ratio "$bytes_new" "$bytes_ref")" \
  "<= $limit_temp bytes" "$(bench_verdict "bytes_new <= limit_temp")"
bench_print_table
exit "$bench_missed"
