#!/usr/bin/env python3
"""Prints every character the game can draw, for cutting the packed fonts down: printable ASCII and
every other character in the data files and in the sources' strings (the Chinese texts included)."""
import pathlib
import sys

root = pathlib.Path(sys.argv[1])
# Latin-1 as well: a log line on the log screen may carry a name from outside.
chars = {chr(c) for c in range(0x20, 0x7F)} | {chr(c) for c in range(0xA0, 0x100)}
for folder, patterns in (("assets", ("*.json",)), ("game", ("*.cpp", "*.h")), ("app", ("*.cpp", "*.h")),
                         ("engine", ("*.cpp", "*.h")), ("platform", ("*.cpp", "*.h"))):
    for pattern in patterns:
        for path in sorted((root / folder).rglob(pattern)):
            chars.update(c for c in path.read_text(encoding="utf-8") if ord(c) > 0x7F)
# An empty box stands for a character no font has.
chars.add("\u25a1")
sys.stdout.write("".join(sorted(chars)))
