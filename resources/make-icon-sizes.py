#!/usr/bin/env python3
"""Draws the window icon of make-icon.py at the other hicolor sizes a desktop asks for, each pixel of the
32 x 32 design taken by nearest neighbour, into icons/NxN/org.orvell.Orvell.png beside this script."""
import importlib.util
import pathlib
import struct
import zlib

HERE = pathlib.Path(__file__).parent
SIZES = (16, 48, 64, 128, 256)  # 32 is org.orvell.Orvell.png itself


def design():
    loader = importlib.util.spec_from_file_location("make_icon", HERE / "make-icon.py")
    module = importlib.util.module_from_spec(loader)
    loader.loader.exec_module(module)
    return module


def png(icon, size):
    rows = b""
    for y in range(size):
        row = [icon.pixel(x * icon.SIZE // size, y * icon.SIZE // size) for x in range(size)]
        rows += b"\0" + bytes(row)
    header = struct.pack(">IIBBBBB", size, size, 8, 3, 0, 0, 0)  # 8-bit indexed colour
    return (b"\x89PNG\r\n\x1a\n" + icon.chunk(b"IHDR", header)
            + icon.chunk(b"PLTE", b"".join(bytes(c) for c in icon.PALETTE))
            + icon.chunk(b"IDAT", zlib.compress(rows, 9)) + icon.chunk(b"IEND", b""))


if __name__ == "__main__":
    icon = design()
    for size in SIZES:
        folder = HERE / "icons" / f"{size}x{size}"
        folder.mkdir(parents=True, exist_ok=True)
        (folder / "org.orvell.Orvell.png").write_bytes(png(icon, size))
