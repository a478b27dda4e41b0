#!/usr/bin/env python3
"""Draws ORVELL's 32 x 32, 16-colour window icon: coloured warp threads woven with white weft on a
loom. Run once to regenerate org.orvell.Orvell.png beside this script; needs only the standard library."""
import pathlib
import struct
import zlib

# The sixteen colours of the classic VGA palette.
PALETTE = [
    (0, 0, 0), (0, 0, 128), (0, 128, 0), (0, 128, 128), (128, 0, 0), (128, 0, 128), (128, 128, 0),
    (192, 192, 192), (128, 128, 128), (0, 0, 255), (0, 255, 0), (0, 255, 255), (255, 0, 0),
    (255, 0, 255), (255, 255, 0), (255, 255, 255),
]
BLACK, OLIVE, SILVER, GREY, WHITE = 0, 6, 7, 8, 15
# Each warp thread in its bright colour and the dark colour of its shadow.
WARP = [(12, 4), (14, 6), (10, 2), (11, 3), (9, 1), (13, 5)]
SIZE, CELL, INSET = 32, 4, 4


def pixel(x, y):
    if y < 4 or y >= SIZE - 4:  # the loom's two beams
        edge = y in (0, 3, SIZE - 4, SIZE - 1) or x in (0, SIZE - 1)
        return BLACK if edge else OLIVE
    if x < INSET or x >= SIZE - INSET:  # the uprights
        return BLACK if x in (0, SIZE - 1) else (GREY if x in (INSET - 1, SIZE - INSET) else SILVER)
    col, row = (x - INSET) // CELL, (y - INSET) // CELL
    dx, dy = (x - INSET) % CELL, (y - INSET) % CELL
    bright, dark = WARP[col]
    if (col + row) % 2 == 0:  # the warp passes over the weft here
        return dark if dy == CELL - 1 or dx == CELL - 1 else bright
    return SILVER if dx == CELL - 1 or dy == CELL - 1 else WHITE


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png():
    rows = b""
    for y in range(SIZE):
        nibbles = [pixel(x, y) for x in range(SIZE)]
        rows += b"\0" + bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, SIZE, 2))
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 4, 3, 0, 0, 0)  # 4-bit indexed colour
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"PLTE", b"".join(bytes(c) for c in PALETTE))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    (pathlib.Path(__file__).parent / "org.orvell.Orvell.png").write_bytes(png())
