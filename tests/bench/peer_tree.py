#!/usr/bin/env python3
"""The peer benchmark's tree: files shaped like a real product's, from fixed seeds.

    peer_tree.py <folder> [--scale S]

Writes, at scale 1 (about 150 MB):
  - 2,928 DLL-like binaries: an "MZ"/"PE" header, code built from a pool of
    short byte runs (so it compresses about as well as machine code does),
    string tables and zero padding; 1,200 in one folder, the rest in 48
    plug-in folders;
  - documentation: prose made from a word list, and five licence texts
    copied into each plug-in folder (identical files, many times);
  - already-compressed files (fonts, pictures): random bytes.
The same seed gives the same bytes on every machine. A smaller scale (0.1
while iterating) keeps the shape with fewer files and bytes. The folder is
emptied first; a file "tree.done" marks a whole tree.
"""
import os
import random
import shutil
import sys

WORDS = ("the of and to in is that for it as with was on be by this are from or an at which have not "
         "setup install folder file program window user system value registry shortcut licence software "
         "copy right permission granted notice warranty provided condition library version module data "
         "object interface document font picture table record page option default path drive memory").split()


def dll(rng, pool, size):
    header = bytearray(b"MZ" + bytes(58) + (128).to_bytes(4, "little") + bytes(64) + b"PE\0\0")
    header += rng.randbytes(240)
    header += bytes(1024 - len(header))
    body = bytearray(header)
    code_end = int(size * 0.7)
    while len(body) < code_end:
        body += b"".join(rng.choices(pool, k=256))
    while len(body) < int(size * 0.9):
        body += (" ".join(rng.choices(WORDS, k=8)) + "\0").encode("utf-16-le")
    body += bytes(max(0, size - len(body)))
    return bytes(body[:size])


def prose(rng, size):
    lines = []
    total = 0
    while total < size:
        line = " ".join(rng.choices(WORDS, k=rng.randint(6, 14))).capitalize() + ".\r\n"
        lines.append(line)
        total += len(line)
    return "".join(lines).encode()[:size]


def main():
    args = sys.argv[1:]
    if not args:
        sys.exit("usage: peer_tree.py <folder> [--scale S]")
    root = args[0]
    scale = float(args[args.index("--scale") + 1]) if "--scale" in args else 1.0
    if os.path.isdir(root):
        shutil.rmtree(root)
    rng = random.Random(20261214)
    # Short runs that recur, as instruction sequences and addresses do.
    # Machine code leans on few byte values (opcodes, registers, small
    # offsets), which is what makes it compress to about a third.
    common = rng.randbytes(20)
    pool = [bytes(rng.choices(common, k=rng.randint(2, 10))) + rng.randbytes(rng.randint(0, 1)) for _ in range(1500)]

    def write(rel, data):
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    def dll_size():
        # Mostly small libraries, a few large ones; about 33 KB on average.
        return min(int(rng.lognormvariate(10.1, 0.9)), 2 << 20)

    n_bin = max(1, int(1200 * scale))
    n_plugins = max(1, int(48 * scale))
    per_plugin = 36
    for i in range(n_bin):
        write(f"bin/lib{i:04d}.dll", dll(rng, pool, dll_size()))
    licences = [prose(rng, rng.randint(6000, 30000)) for _ in range(5)]
    for p in range(n_plugins):
        for i in range(per_plugin):
            write(f"plugins/p{p:02d}/m{i:02d}.dll", dll(rng, pool, dll_size()))
        for n, text in enumerate(licences):
            write(f"plugins/p{p:02d}/licences/LICENCE-{n}.txt", text)
    for i in range(max(1, int(400 * scale))):
        write(f"docs/{i // 50:02d}/page{i:03d}.txt", prose(rng, rng.randint(2000, 60000)))
    for i in range(max(1, int(40 * scale))):
        write(f"fonts/font{i:02d}.ttf", rng.randbytes(rng.randint(100_000, 500_000)))
    for i in range(max(1, int(60 * scale))):
        write(f"media/picture{i:02d}.png", rng.randbytes(rng.randint(50_000, 250_000)))
    write("tree.done", b"")


if __name__ == "__main__":
    main()
