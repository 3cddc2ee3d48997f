#!/usr/bin/env python3
"""Draws the extension's icon, icon.png: a table sheet with three rows of
fields and the arrow of a tab between them. Run it again after a change."""
import struct
import zlib

SIZE = 128
PAPER = (246, 241, 227, 255)
EDGE = (94, 62, 36, 255)
FIELD = (70, 110, 160, 255)
ARROW = (200, 80, 40, 255)
CLEAR = (0, 0, 0, 0)


def inside_rounded(x, y, left, top, right, bottom, radius):
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def colour_at(x, y):
    if not inside_rounded(x, y, 8, 8, 119, 119, 14):
        return CLEAR
    if not inside_rounded(x, y, 14, 14, 113, 113, 9):
        return EDGE
    for row in range(3):
        top = 28 + row * 28
        if top <= y < top + 12:
            if 22 <= x < 50 or 76 <= x < 106:
                return FIELD
            # The tab between the two fields: a shaft and a head.
            if 54 <= x < 66 and top + 5 <= y < top + 7:
                return ARROW
            if 66 <= x < 72 and abs(y - (top + 6)) <= (72 - x) * 0.9:
                return ARROW
    return PAPER


def png(pixels):
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    image = [[colour_at(x, y) for x in range(SIZE)] for y in range(SIZE)]
    with open(__file__.replace("make_icon.py", "icon.png"), "wb") as out:
        out.write(png(image))
