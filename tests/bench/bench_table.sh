# The table the Wine benchmarks print: one row per figure, beside its
# reference and target. Sourced by setup_startup.sh and zorsetup_install.sh.
#
#   bench_row FIGURE MEASURED REFERENCE RATIO TARGET PASS|FAIL
#   bench_print_table        prints the rows; $bench_missed is 1 when one failed
bench_rows=()
bench_missed=0
bench_ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
bench_verdict() { if (($1)); then echo PASS; else echo FAIL; fi; }
bench_row() { bench_rows+=("$(printf '%s\t%s\t%s\t%s\t%s\t%s' "$@")"); [[ $6 == PASS ]] || bench_missed=1; }
bench_print_table() {
  echo
  {
    printf 'figure\tmeasured\treference\tratio\ttarget\tresult\n'
    printf '%s\n' "${bench_rows[@]}"
  } | awk -F '\t' '{ for (i = 1; i <= NF; i++) { cell[NR, i] = $i; if (length($i) > w[i]) w[i] = length($i) } }
    END { for (r = 1; r <= NR; r++) { line = ""; for (i = 1; i <= 6; i++) line = line sprintf("%-" (w[i] + 2) "s", cell[r, i]); print line } }'
}
