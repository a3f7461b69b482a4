#!/usr/bin/env python3
"""Writes a variant of the wizard's test product Notely: its description
with another version, a step inserted after the introduction, or Japanese
(japanese.json, language 1041) in German's place.

    variant.py <product.json> [--version V] [--step JSON] [--japanese] -o <out.json>

The pictures and files stay where product.json names them, so <out.json>
belongs in a copy of this folder.
"""
import argparse
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("product")
    p.add_argument("--version")
    p.add_argument("--step", help="a step (JSON) to insert after the introduction")
    p.add_argument("--japanese", action="store_true", help="Japanese in German's place")
    p.add_argument("-o", "--output", required=True)
    a = p.parse_args()
    d = json.load(open(a.product, encoding="utf-8"))
    if a.version:
        d["product"]["version"] = a.version
    if a.step:
        steps = d["components"][0]["steps"]
        at = next(i for i, s in enumerate(steps) if s["kind"] == "intro") + 1
        steps.insert(at, json.loads(a.step))
    if a.japanese:
        words = json.load(open(os.path.join(HERE, "japanese.json"), encoding="utf-8"))
        swap = lambda ids: [1041 if i == 1031 else i for i in ids]
        d["project"]["languages"] = swap(d["project"]["languages"])
        for s in d["components"][0]["steps"]:
            if "languages" in s:
                s["languages"] = swap(s["languages"])
        for group in d["fileGroups"]:
            if group["name"] == "German":
                group["name"] = "Japanese"
        table = next(t for t in d["stringTables"] if t["language"] == 1031)
        table.update(name="Japanese String", language=1041)
        for entry in table["strings"]:
            entry["text"] = words.get(str(entry["id"]), entry["text"])
    json.dump(d, open(a.output, "w", encoding="utf-8"), ensure_ascii=False, indent=1)


if __name__ == "__main__":
    main()
