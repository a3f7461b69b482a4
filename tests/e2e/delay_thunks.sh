#!/usr/bin/env bash
# Fails when the linker dropped the code of a delay-loaded function from a
# 32-bit program: its pointer would then start at address 0 and the first
# call crash (cmake/delay_import.cmake says why it can happen).
#
#   delay_thunks.sh <folder of link maps>
#
# Skips (exit 77) when the folder is missing: no 32-bit tree was built.
set -u
maps=$1
[[ -d $maps ]] || { echo "SKIP: no link maps in $maps (the 32-bit tree is not built)"; exit 77; }
shopt -s nullglob
files=("$maps"/*.map)
((${#files[@]})) || { echo "FAIL: no link map in $maps"; exit 1; }
failed=0
for map in "${files[@]}"; do
  # The discarded sections are listed between these two headings, each
  # with its address and size; a library's empty ones are nothing lost.
  dropped=$(sed -n '/^Discarded input sections/,/^Memory Configuration/p' "$map" |
    awk '$1 ~ /^\.text/ && $3 != "0x0" && $4 ~ /_delay\.a\(/' || true)
  if [[ -n $dropped ]]; then
    echo "FAIL: $(basename "$map" .map) lost delay-load thunks:"
    head -n 5 <<<"$dropped"
    failed=1
  fi
done
((failed)) || echo "ok: ${#files[@]} programs keep every delay-load thunk they use"
exit "$failed"
