#!/usr/bin/env bash
# Runs the worked example of docs/first-package.md as a reader would paste
# it: every ```sh block in order, in one shell, stopping at the first command
# that fails. The one-time build of the tool and the engine is a ```bash
# block, left out here since the tree running this test has built both.
#
#   first_package_doc.sh <zorpack> <engine> <first-package.md>
set -u
[[ $# -eq 3 && -x $1 && -f $2 && -f $3 ]] || { echo "usage: first_package_doc.sh <zorpack> <engine> <doc>" >&2; exit 2; }
script=$(awk '/^```sh$/ { inside = 1; next } /^```/ { inside = 0; next } inside' "$3")
[[ -n $script ]] || { echo "FAIL: no sh block in $3" >&2; exit 1; }
# Its "wine" is the Wine tests' one (tests/wine/bin/wine).
source "$(dirname "$0")/../wine/env.sh"
work=$(mktemp -d)
trap 'WINEPREFIX=$work/wine wineserver -k >/dev/null 2>&1; rm -rf "$work"' EXIT
# The page makes its own Wine prefix with wineboot; a copy of the e2e
# template prefix (ZOR_E2E_TEMPLATE, made once per test run) saves the
# minute that takes.
if [[ -n ${ZOR_E2E_TEMPLATE:-} && -d $ZOR_E2E_TEMPLATE ]]; then
  cp -a "$ZOR_E2E_TEMPLATE" "$work/wine" || exit 1
  export WINEPREFIX=$work/wine
fi
# The page starts in the clone's root and makes its own folder with mktemp;
# TMPDIR keeps that folder inside this test's.
if (cd "$work" && ZORPACK=$1 ENGINE=$2 TMPDIR=$work bash -euo pipefail -x -c "$script"); then
  echo "ok: every command of $3 ran"
else
  echo "FAIL: a command of $3 failed (the last one traced above)" >&2
  exit 1
fi
