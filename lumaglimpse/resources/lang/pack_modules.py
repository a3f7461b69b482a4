#!/usr/bin/env python3
"""Packs the language modules for the setup program's "SFX_DLL" resources.

    pack_modules.py pack  <out dir> <base id> <id>=<module file>...
    pack_modules.py check <packed dir> <id>=<module file>...

The 22 modules are the same library with other texts: the pictures, which
are most of each one, are byte for byte the same. zlib alone cannot see that
(its window is 32 KB, a module is about 370 KB), so every module but the base
is stored as the few places where it differs from the base, and each entry is
one zlib stream:

    "ZLM1"                     magic
    u32 expanded size          the module's size
    u32 CRC-32                 of the module's bytes
    u32 base resource id       0: the stream expands to the module itself
    u32 stream size            bytes the zlib stream expands to
    zlib stream (RFC 1950)

(all numbers little-endian). With a base, the stream expands to a program of
operations, each a tag byte and LEB128 numbers: 0 <n> <n bytes> adds bytes,
1 <offset> <n> copies n bytes of the base from offset. The base itself has
no base, so one module's expansion never takes more than two streams.

Each module is named with its "SFX_DLL" resource id; the base is one of
them. `pack` writes <out dir>/<module file name>.zlm for every module; `check`
expands every packed entry by its own reading of the format (not the
packer's) and fails unless it gives back the module's bytes exactly.
"""

import os
import struct
import sys
import zlib

MAGIC = b"ZLM1"
HEADER = struct.Struct("<4sIIII")
LITERAL, COPY = 0, 1
# Matches shorter than this cost more as an operation than as literals.
KEY = 16


def leb128(n):
    out = bytearray()
    while True:
        b = n & 0x7F
        n >>= 7
        out.append(b | (0x80 if n else 0))
        if not n:
            return bytes(out)


def key_index(base):
    """Where each 16-byte key first occurs in the base."""
    index = {}
    for i in range(len(base) - KEY + 1):
        index.setdefault(base[i:i + KEY], i)
    return index


def delta(base, index, target):
    """The program that makes `target` from `base`: greedy, each match taken
    from the first place its key occurs in the base, as long as it goes."""
    ops = bytearray()
    literal_start = 0
    i = 0

    def flush_literal(end):
        if end > literal_start:
            ops.extend(bytes([LITERAL]) + leb128(end - literal_start) + target[literal_start:end])

    while i + KEY <= len(target):
        j = index.get(target[i:i + KEY])
        if j is None:
            i += 1
            continue
        # Forward in steps, then byte by byte.
        n = KEY
        step = 4096
        while step:
            while i + n + step <= len(target) and j + n + step <= len(base) and \
                    target[i + n:i + n + step] == base[j + n:j + n + step]:
                n += step
            step //= 8
        # Backward into the bytes that were to be literals.
        while i > literal_start and j > 0 and target[i - 1] == base[j - 1]:
            i, j, n = i - 1, j - 1, n + 1
        flush_literal(i)
        ops.extend(bytes([COPY]) + leb128(j) + leb128(n))
        i += n
        literal_start = i
    flush_literal(len(target))
    return bytes(ops)


def entry(module, base, index, base_id):
    stream = module if base is None else delta(base, index, module)
    packed = zlib.compress(stream, 9)
    return HEADER.pack(MAGIC, len(module), zlib.crc32(module), base_id, len(stream)) + packed


# ---- the check's own reader

def read_leb128(data, pos):
    value = shift = 0
    while True:
        if pos >= len(data) or shift > 28:
            raise ValueError("number cut short")
        b = data[pos]
        pos += 1
        value |= (b & 0x7F) << shift
        shift += 7
        if not b & 0x80:
            return value, pos


def expand_stream(raw):
    magic, size, crc, base_id, stream_size = HEADER.unpack_from(raw)
    if magic != MAGIC:
        raise ValueError("no packed module")
    d = zlib.decompressobj()
    stream = d.decompress(raw[HEADER.size:])
    if not d.eof or d.unused_data or len(stream) != stream_size:
        raise ValueError("stream damaged")
    return size, crc, base_id, stream


def expand(raw, entries_by_id):
    size, crc, base_id, stream = expand_stream(raw)
    if base_id == 0:
        module = stream
    else:
        bsize, bcrc, bbase, base = expand_stream(entries_by_id[base_id])
        if bbase != 0 or len(base) != bsize or zlib.crc32(base) != bcrc:
            raise ValueError("base %d damaged" % base_id)
        out = bytearray()
        pos = 0
        while pos < len(stream):
            tag = stream[pos]
            if tag == LITERAL:
                n, pos = read_leb128(stream, pos + 1)
                out += stream[pos:pos + n]
                pos += n
            elif tag == COPY:
                off, pos = read_leb128(stream, pos + 1)
                n, pos = read_leb128(stream, pos)
                if off + n > len(base):
                    raise ValueError("copy beyond the base")
                out += base[off:off + n]
            else:
                raise ValueError("unknown operation %d" % tag)
        module = bytes(out)
    if len(module) != size or zlib.crc32(module) != crc:
        raise ValueError("size or checksum wrong")
    return module


def parse_modules(args):
    """`<resource id>=<path>` arguments."""
    out = []
    for a in args:
        rid, path = a.split("=", 1)
        out.append((int(rid), path))
    return out


def main(argv):
    if len(argv) < 4 or argv[1] not in ("pack", "check"):
        sys.stderr.write(__doc__)
        return 2
    folder = argv[2]
    if argv[1] == "pack":
        base_id = int(argv[3])
        modules = parse_modules(argv[4:])
        sources = {rid: open(path, "rb").read() for rid, path in modules}
        base = sources[base_id]
        index = key_index(base)
        os.makedirs(folder, exist_ok=True)
        for rid, path in modules:
            if rid == base_id:
                data = entry(sources[rid], None, None, 0)
            else:
                data = entry(sources[rid], base, index, base_id)
            out = os.path.join(folder, os.path.basename(path) + ".zlm")
            tmp = out + ".tmp"
            with open(tmp, "wb") as f:
                f.write(data)
            os.replace(tmp, out)
        return 0
    modules = parse_modules(argv[3:])
    entries = {rid: open(os.path.join(folder, os.path.basename(path) + ".zlm"), "rb").read()
               for rid, path in modules}
    bad = []
    for rid, path in modules:
        try:
            if expand(entries[rid], entries) != open(path, "rb").read():
                bad.append("  %s: expands to other bytes" % path)
        except (ValueError, KeyError, struct.error, zlib.error) as e:
            bad.append("  %s: %s" % (path, e))
    if bad:
        sys.stderr.write("Packed language modules that do not expand to the built modules:\n" + "\n".join(bad) + "\n")
        return 1
    total = sum(len(e) for e in entries.values())
    print("%d packed language modules, %d bytes, each expands to its module" % (len(modules), total))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
