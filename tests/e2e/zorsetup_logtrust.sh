#!/usr/bin/env bash
# The uninstall log is followed only when the product's entry vouches for
# it:
#
#   zorsetup_logtrust.sh <ZorSetup.exe> <zorpack> <lumaglimpse_testkit.exe>
#
# - an installation keeps the SHA-256 digest of its uninstall log in its
#   entry (ZorLogDigest);
# - a log edited to remove a system file (its digest no longer the kept
#   one) is refused: exit 1, the machine as it was, the reason in /LOG=;
# - the log put back, the uninstaller removes the product and the system
#   file stays.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/zorsetup_lib.sh"
zorsetup_start zorsetup_logtrust "$@"

v10=$(package 1.0)
log='C:\windows\temp\zorsetup.log'
log_unix=$windows/temp/zorsetup.log
victim=$windows/system32/zr-victim.dll
echo "the system's" >"$victim"

run_engine "$v10" /S "/LOG=$log"
expect_rc 0 "the installation"
digest=$(key_lines "$uninstall_key" | sed -n 's/^.*|ZorLogDigest|REG_SZ|//p' | tr -d '\r')
want=$(sha256sum "$install/$uninstall_log_name" | cut -d' ' -f1)
[[ $digest == "$want" ]] && pass "the entry keeps the log's digest" || fail "ZorLogDigest is '$digest', not $want"

cp "$install/$uninstall_log_name" "$products/Uninstall.log"
# A well-formed record (a path, and "-" for a file whose digest is not
# known) that the digest in the entry does not vouch for.
python3 - "$install/$uninstall_log_name" <<'PY'
import sys
path = sys.argv[1]
lines = open(path, encoding="utf-8", newline="").read().split("\n")
end = next(i for i, l in enumerate(lines) if l.startswith("end\t"))
count = int(lines[end].split("\t")[1])
lines[end:end + 1] = ["file\tC:\\windows\\system32\\zr-victim.dll\t-", "end\t%d" % (count + 1)]
open(path, "w", encoding="utf-8", newline="").write("\n".join(lines))
PY
installed=$(full_snapshot)
rm -f "$log_unix"
run_engine "$install/Uninstall.exe" /UNINSTALL /S "/LOG=$log"
expect_rc 1 "the uninstaller with an edited log"
same_snapshot "$installed" "$(full_snapshot)" "an edited log changes nothing"
grep -q 'is refused' "$log_unix" && pass "the log says the uninstall log is refused" ||
  fail "the log does not say the uninstall log is refused"

cp "$products/Uninstall.log" "$install/$uninstall_log_name"
run_engine "$install/Uninstall.exe" /UNINSTALL /S "/LOG=$log"
expect_rc 0 "the uninstaller with its own log"
[[ -f $victim && ! -e $install/Sketch.exe ]] && pass "the product is removed and the system file stays" ||
  fail "after the uninstall: $(ls "$install" 2>&1), victim $(ls "$victim" 2>&1)"
e2e_finish
