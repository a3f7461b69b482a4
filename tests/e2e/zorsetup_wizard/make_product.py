#!/usr/bin/env python3
"""Writes the wizard's test product "Notely" into this folder: product.json
(two languages, English and German string tables with every text the docs'
table lists, a licence and an information text per language, its own side
picture, banner and splash) and the tiny pictures it packs.

The English texts are the docs' table (docs/zorsetup-wizard.md), the German
ones german.json. Run it after a text is added to the table; the files it
writes are checked in, so the tests need no Python.
"""
import json
import os
import re
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
DOCS = os.path.join(HERE, "..", "..", "..", "docs", "zorsetup-wizard.md")


def english_texts():
    texts = {}
    section = ""
    for line in open(DOCS, encoding="utf-8"):
        if line.startswith("## "):
            section = line.strip()
        if section != "## Texts":
            continue
        m = re.match(r"\| (\d{4}) \| [^|]* \| `([^`]*)` \|$", line.rstrip("\n"))
        if m:
            texts[m.group(1)] = m.group(2).replace("\\n", "\n")
        elif re.match(r"\| (\d{4}) \|", line):
            texts[line.split("|")[1].strip()] = ""
    return texts


def bitmap(width, height, ink, paper, pattern):
    """A 1-bit bitmap: two colours, a pixel inked where pattern(x, y)."""
    stride = (width + 31) // 32 * 4
    rows = b""
    for y in range(height - 1, -1, -1):  # bottom-up, as Windows stores them
        row = bytearray(stride)
        for x in range(width):
            if pattern(x, y):
                row[x // 8] |= 0x80 >> (x % 8)
        rows += bytes(row)
    palette = bytes([paper[2], paper[1], paper[0], 0, ink[2], ink[1], ink[0], 0])
    offset = 14 + 40 + len(palette)
    header = b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 1, 0, len(rows), 2835, 2835, 2, 2)
    return header + info + palette + rows


def write_pictures():
    os.makedirs(os.path.join(HERE, "pictures"), exist_ok=True)
    teal, white, amber = (0, 128, 128), (255, 255, 255), (230, 160, 0)
    pictures = {
        # Small on purpose: the pages scale a picture to its place.
        "side.bmp": bitmap(41, 78, teal, white, lambda x, y: (x // 6 + y // 6) % 2 == 0 or y > 60),
        "banner.bmp": bitmap(55, 55, amber, white, lambda x, y: (x - 27) ** 2 + (y - 27) ** 2 < 400),
        "splash.bmp": bitmap(80, 40, teal, amber, lambda x, y: 8 < y < 32 and 8 < x < 72),
    }
    for name, data in pictures.items():
        with open(os.path.join(HERE, "pictures", name), "wb") as f:
            f.write(data)


def strings(texts):
    return [{"id": int(i), "text": t} for i, t in sorted(texts.items())]


def main():
    english = english_texts()
    english["1390"] = "[InstallFolder]\\ReadMe.txt"
    english["1490"] = "[InstallFolder]\\License.txt"
    german = json.load(open(os.path.join(HERE, "german.json"), encoding="utf-8"))
    missing = sorted(set(english) - set(german))
    if missing:
        raise SystemExit("german.json lacks " + ", ".join(missing))
    write_pictures()
    product = {
        "formatVersion": 1,
        "project": {"name": "Notely", "languages": [1033, 1031]},
        "product": {
            "name": "Notely", "company": "Acme", "version": "2.0",
            "webSite": "https://acme.example/notely",
            "defaultInstallFolder": "[ProgramFile]\\[Company]\\[ProductName]",
        },
        "components": [{"name": "Main", "steps": [
            {"kind": "lang", "name": "Language", "type": 14, "languages": [1033, 1031]},
            {"kind": "splash", "name": "[Splash Dialog]", "type": 1},
            {"kind": "intro", "name": "[Introduction Dialog]", "type": 3},
            {"kind": "step", "name": "[Information Dialog]", "type": 2},
            {"kind": "step", "name": "[License Dialog]", "type": 4},
            {"kind": "step", "name": "[Registration Dialog]", "type": 5},
            {"kind": "dirSelect", "name": "[Folder Dialog]", "type": 7},
            {"kind": "extract", "name": "[Progress Dialog]", "type": 8},
            {"kind": "finish", "name": "[Finish Dialog]", "type": 9},
        ]}],
        "stringTables": [
            {"name": "English String", "language": 1033, "strings": strings(english)},
            {"name": "German String", "language": 1031, "strings": strings(german)},
        ],
        "bitmapTables": [{"name": "English Bitmap", "bitmaps": [
            {"id": 3000, "picture": {"kind": "file", "source": "pictures/side.bmp"}},
            {"id": 3001, "picture": {"kind": "file", "source": "pictures/banner.bmp"}},
            {"id": 3002, "picture": {"kind": "file", "source": "pictures/splash.bmp"}},
        ]}],
        "registryTables": [{"name": "Registry", "values": [
            {"key": "HKLM\\Software\\Acme\\Notely", "name": "InstallDir", "type": "REG_SZ", "data": "[InstallFolder]"},
            {"key": "HKLM\\Software\\Acme\\Notely", "name": "Language", "type": "REG_SZ", "data": "[Language]"},
            {"key": "HKLM\\Software\\Acme\\Notely", "name": "User", "type": "REG_SZ", "data": "[UserName]"},
            {"key": "HKLM\\Software\\Acme\\Notely", "name": "Organisation", "type": "REG_SZ",
             "data": "[Organisation]"},
        ]}],
        "shortcutTables": [{"name": "Shortcuts", "tree": {"kind": "folder", "name": "Shortcuts", "children": [
            {"kind": "predefined", "systemFolder": "[CommonProgramsMenuFolder]", "children": [
                {"kind": "folder", "name": "Notely", "children": [
                    {"kind": "shortcut", "name": "Notely", "target": "[InstallFolder]\\Notely.exe",
                     "workingFolder": "[InstallFolder]"},
                ]},
            ]},
        ]}}],
        "fileGroups": [
            {"name": "Common", "tree": {"kind": "predefined", "name": "Destination Computer", "children": [
                {"kind": "predefined", "systemFolder": "[ProgramFilesFolder]", "children": [
                    {"kind": "folder", "name": "Acme", "children": [
                        {"kind": "folder", "name": "Notely", "destination": True, "fromFolder": "files/common"},
                    ]},
                ]},
            ]}},
            {"name": "English", "tree": {"kind": "folder", "name": "Notely", "destination": True,
                                         "fromFolder": "files/en"}},
            {"name": "German", "tree": {"kind": "folder", "name": "Notely", "destination": True,
                                        "fromFolder": "files/de"}},
        ],
    }
    with open(os.path.join(HERE, "product.json"), "w", encoding="utf-8") as f:
        json.dump(product, f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
