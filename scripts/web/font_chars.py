#!/usr/bin/env python3
"""Prints every character the game can show, for cutting the web font down to them: printable
ASCII, common CJK punctuation, and each character of the assets' texts and of the
game's own strings.

Usage: font_chars.py ROOT > chars.txt
"""
import pathlib
import sys


def main() -> None:
    root = pathlib.Path(sys.argv[1])
    chars = {chr(c) for c in range(0x20, 0x7F)}
    chars |= set("×·…—–“”‘’、。，！？：；（）《》【】「」￥")
    chars.add("\u6361")  # the character the front end probes a font with
    sources = [p for p in (root / "assets").rglob("*") if p.is_file() and p.suffix in {".json", ".csv"}]
    code = ("app", "park", "platform")
    sources += [p for d in code for p in (root / d).rglob("*") if p.suffix in {".cpp", ".h"}]
    for path in sources:
        chars |= {c for c in path.read_text(encoding="utf-8", errors="ignore") if ord(c) >= 0x80}
    chars = {c for c in chars if c.isprintable()}
    sys.stdout.write("".join(sorted(chars)))


if __name__ == "__main__":
    main()
