#!/usr/bin/env python3
"""Writes the system fuzzer's seeds from the screen-test scripts: each script's frames as the
fuzzer's input bytes (a step limit, no close, two bytes of buttons a frame)."""
import pathlib
import struct

BITS = ["A", "B", "SELECT", "START", "R", "L", "X", "Y", "UP", "DOWN", "LEFT", "RIGHT",
        "CUP", "CDOWN", "CLEFT", "CRIGHT"]
TYPE = {"+": "A", "-": "B", ">": "X", "<": "Y", ";": "UP", "[": "LEFT", ".": "DOWN", "]": "RIGHT"}

def frames(script):
    for line in script.splitlines():
        line = line.split("#", 1)[0].strip()
        if not line or line in ("dump", "close"):
            continue
        word, _, rest = line.partition(" ")
        if word == "type":
            for c in rest:
                if c in TYPE:
                    yield 1 << BITS.index(TYPE[c])
                    yield 0
            continue
        bits = 0 if word == "-" else sum(1 << BITS.index(n) for n in set(word.split("+")))
        count = int(rest.strip()[1:]) if rest.strip() else 1
        for _ in range(min(count, 200)):
            yield bits

here = pathlib.Path(__file__).parent
out = here / "seeds" / "system"
out.mkdir(parents=True, exist_ok=True)
for path in sorted((here.parent / "screens").glob("*.script")):
    data = struct.pack("<HH", 4000, 0xFFFF) + b"".join(struct.pack("<H", f) for f in frames(path.read_text()))
    (out / (path.stem + ".bin")).write_bytes(data)
