#!/usr/bin/env bash
# zorpack.exe under Wine extracting into a destination where a folder of the
# package is a Unix symbolic link to a folder outside:
#
#   zorpack_extract_links_wine.sh <zorpack.exe> <work folder>
#
# Wine shows such a link to Windows programs as a folder, and a handle
# opened without following reparse points still reaches what it points to;
# the extraction must refuse it all the same. The file below the link is
# not written (the file outside stays as it was), the message names the
# link, the exit code is 1, and the other file arrives. A destination that
# is itself a link is the user's choice and is used.
set -u
source "$(dirname "$0")/zorpack_wine_lib.sh"
zorpack_wine_start "$1" "$2" outside dest real
printf 'file a' >a.txt
printf 'file b' >b.txt
printf 'not to be touched' >outside/b.txt
cat >p.json <<'JSON'
{"product": {"engine": "engine.exe"}, "fileGroups": [{"name": "G", "tree": {"kind": "folder", "name": "App",
  "destination": true, "children": [{"kind": "file", "source": "a.txt"},
  {"kind": "folder", "name": "sub", "children": [{"kind": "file", "source": "b.txt"}]}]}}]}
JSON
wine "$zorpack" build p.json -o pkg.exe -q >build.log 2>&1 || fail "the build failed: $(cat build.log)"

ln -s ../outside dest/sub
wine "$zorpack" extract pkg.exe --dest dest >run.log 2>&1
rc=$?
((rc == 1)) || fail "exit $rc, not 1: $(cat run.log)"
[[ $(cat outside/b.txt) == 'not to be touched' ]] || fail "the file behind the link was written over"
[[ $(ls outside) == b.txt ]] || fail "a file was added behind the link: $(ls outside)"
[[ $(cat dest/a.txt 2>/dev/null) == 'file a' ]] || fail "dest/a.txt did not arrive: $(cat run.log)"
grep -q 'App\\sub: a link in the way: .*dest\\sub is a symbolic link' run.log || fail "no link named: $(cat run.log)"

ln -s real linked
wine "$zorpack" extract pkg.exe --dest linked >run2.log 2>&1 || fail "a destination that is a link: $(cat run2.log)"
[[ $(cat real/sub/b.txt 2>/dev/null) == 'file b' ]] || fail "real/sub/b.txt did not arrive: $(cat run2.log)"
wineserver -w
left=$(find . -name '*.tmp' -print)
[[ -z $left ]] || fail "temporaries left: $left"
echo "ok: the link was refused with exit 1, the file outside kept, the rest extracted"
