#!/usr/bin/env bash
# zorpack.exe under Wine stopped by Ctrl-C half-way through a build:
#
#   zorpack_interrupt_wine.sh <zorpack.exe> <work folder>
#
# The run ends with a failure status (an interrupted build never reads as a
# success to the script that started it), the file that was at the output is
# byte for byte what it was, and no temporary is left beside it or in the
# prefix's temporary folder.
set -u
source "$(dirname "$0")/zorpack_wine_lib.sh"
zorpack_wine_start "$1" "$2" src
# 48 MB that do not compress: some seconds on one thread.
for i in 0 1 2 3; do head -c $((12 << 20)) /dev/urandom >"src/f$i.bin"; done
cat >p.json <<'JSON'
{"fileGroups": [{"name": "G", "tree": {"kind": "folder", "name": "App", "destination": true, "fromFolder": "src"}}]}
JSON
printf 'the old package, which must survive' >out.exe
old=$(sha256sum <out.exe)
temps=$(find "$WINEPREFIX/drive_c/users" -maxdepth 3 -iname temp -type d)

# A description name of this run's own, so that only this run's process is
# interrupted, whatever else builds beside it.
description=p-$$.json
mv p.json "$description"
wine "$zorpack" build "$description" -o out.exe --engine engine.exe --threads 1 >run.log 2>&1 &
launcher=$!
midway=
for ((n = 0; n < 600; n++)); do
  for t in ~zp*.tmp; do [[ -f $t ]] && (($(stat -c %s "$t") > 4 << 20)) && midway=1; done
  [[ -n $midway ]] && break
  sleep 0.05
done
[[ -n $midway ]] || { kill "$launcher" 2>/dev/null; fail "the build never got half-way: $(cat run.log)"; }
# The Windows process itself, as Ctrl-C in its terminal reaches it.
pkill -INT -f "zorpack.exe build $description " || fail "no zorpack.exe process to interrupt"
wait "$launcher"
rc=$?
wineserver -w

((rc != 0)) || fail "the interrupted build exited with 0"
[[ $(sha256sum <out.exe) == "$old" ]] || fail "out.exe was changed"
left=$(find . $temps \( -name '*.tmp' -o -name 'ZorBuild.*' \) -print)
[[ -z $left ]] || fail "temporaries left: $left"
echo "ok: interrupted with status $rc, out.exe as it was, no temporary left"
