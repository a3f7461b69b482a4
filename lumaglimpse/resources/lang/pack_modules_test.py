#!/usr/bin/env python3
"""The build's check of packed language modules finds what it is for.

    pack_modules_test.py <work folder>

Packs three small modules that share most of their bytes, as the real ones
do, checks that they expand back, then damages them one way at a time and
checks that `pack_modules.py check` fails and names the module.
"""

import os
import random
import shutil
import subprocess
import sys

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pack_modules.py")


def run(*args):
    return subprocess.run([sys.executable, SCRIPT] + list(args), capture_output=True, text=True)


def main(work):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    rng = random.Random(18)
    pictures = bytes(rng.randrange(256) for _ in range(60000))
    modules = {135: b"base texts" + pictures, 134: b"English texts" + pictures[:30000] + b"!" + pictures[30001:],
               143: pictures[100:] + b"Francais"}
    args = []
    for rid, data in modules.items():
        path = os.path.join(work, "m%d.dll" % rid)
        with open(path, "wb") as f:
            f.write(data)
        args.append("%d=%s" % (rid, path))
    packed = os.path.join(work, "packed")
    failures = []
    r = run("pack", packed, "135", *args)
    if r.returncode != 0:
        failures.append("pack failed: " + r.stderr)
    r = run("check", packed, *args)
    if r.returncode != 0:
        failures.append("check of good entries failed: " + r.stderr)
    total = sum(os.path.getsize(os.path.join(packed, n)) for n in os.listdir(packed))
    if total > 75000:
        failures.append("three modules that share 60,000 random bytes take %d bytes" % total)

    def flip(name, at):
        def damage():
            path = os.path.join(packed, name)
            data = bytearray(open(path, "rb").read())
            data[at] ^= 0x20
            open(path, "wb").write(bytes(data))
        return damage

    def cut(name):
        def damage():
            path = os.path.join(packed, name)
            data = open(path, "rb").read()
            open(path, "wb").write(data[:-5])
        return damage

    def change_module():
        with open(os.path.join(work, "m143.dll"), "ab") as f:
            f.write(b"relinked")

    cases = [
        ("a byte of a stream changed", flip("m134.dll.zlm", 40), "m134.dll"),
        ("the CRC-32 changed", flip("m143.dll.zlm", 8), "m143.dll"),
        ("an entry cut short", cut("m143.dll.zlm"), "m143.dll"),
        ("the base damaged", flip("m135.dll.zlm", 60), "m134.dll"),
        ("a module linked again after packing", change_module, "m143.dll"),
    ]
    for what, damage, named in cases:
        run("pack", packed, "135", *args)
        damage()
        r = run("check", packed, *args)
        if r.returncode != 1 or named not in r.stderr:
            failures.append("%s: check exited %d: %s%s" % (what, r.returncode, r.stdout, r.stderr))
        with open(os.path.join(work, "m143.dll"), "wb") as f:
            f.write(modules[143])
    if failures:
        sys.stderr.write("\n".join(failures) + "\n")
        return 1
    print("the packing check passes good entries and fails %d kinds of damage" % len(cases))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
