#!/usr/bin/env python3
"""Draws the web app's icons: a swim ring on water, at the sizes given, as PNG files.

Usage: icons.py OUT_DIR SIZE...
"""
import math
import pathlib
import struct
import sys
import zlib

WATER = (57, 183, 232)
DEEP = (28, 132, 196)
RING = (255, 92, 141)
STRIPE = (255, 255, 255)


def pixel(x: float, y: float) -> tuple:
    # x, y in [-1, 1]; the whole square is the icon (maskable icons are cut to a circle or more).
    r = math.hypot(x, y)
    wave = 0.5 + 0.5 * math.sin(9 * (x + 0.15 * math.sin(7 * y)))
    base = tuple(int(w + (d - w) * wave * 0.35) for w, d in zip(WATER, DEEP))
    if 0.26 <= r <= 0.6:
        angle = math.atan2(y, x)
        colour = STRIPE if int((angle + math.pi) / (math.pi / 4)) % 2 else RING
        shade = 0.8 + 0.2 * math.cos(math.pi * (r - 0.43) / 0.17)
        return tuple(int(c * shade) for c in colour)
    return base


def png(size: int) -> bytes:
    rows = []
    for j in range(size):
        row = bytearray([0])
        for i in range(size):
            row += bytes(pixel(2 * (i + 0.5) / size - 1, 2 * (j + 0.5) / size - 1))
        rows.append(bytes(row))
    def chunk(kind: bytes, data: bytes) -> bytes:
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")


def main() -> None:
    out = pathlib.Path(sys.argv[1])
    for size in map(int, sys.argv[2:]):
        (out / f"icon-{size}.png").write_bytes(png(size))


if __name__ == "__main__":
    main()
