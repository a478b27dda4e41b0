#!/usr/bin/env python3
"""Makes the decompression bombs of fuzz/regressions and the seeds of fuzz/seeds.

The bombs are small files declaring pictures of 4096 or 16384 pixels a side that the kit must
refuse cheaply, or, where their data really is there (a PNG and a GIF at the highest ratios
their compressions have), decode in the memory of the picture itself; the seeds are small valid files that lead the fuzzer into the direct JPEG
decoder (progressive, arithmetic-coded, multi-scan, restart intervals), the TIFF reader
(strips and tiles, the usual compressions) and the direct BMP reader (its depths, both row
orders, the OS/2 header and bit fields). JPEG files come from cjpeg (Debian's
libjpeg-turbo-progs); cjpeg takes at most 100 scans a file, so the bombs of more are stitched
from several files' scans. Run from the repository: python3 fuzz/make-inputs.py
"""

import struct
import subprocess
import sys
import tempfile
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
REGRESSIONS = HERE / "regressions"
SEEDS = HERE / "seeds"


def flat_grey(path, side, value):
    with open(path, "wb") as out:
        out.write(b"P5 %d %d 255\n" % (side, side))
        row = bytes([value]) * side
        for _ in range(side):
            out.write(row)


def flat_colour_stdin(side, rgb):
    yield b"P6 %d %d 255\n" % (side, side)
    row = bytes(rgb) * side
    for _ in range(side):
        yield row


def gradient(path, width, height):
    pixels = bytearray()
    for y in range(height):
        for x in range(width):
            pixels += bytes([(x * 255) // width, (y * 255) // height, ((x + y) * 97) & 255])
    path.write_bytes(b"P6 %d %d 255\n" % (width, height) + bytes(pixels))


def cjpeg(args, source=None, stdin=None):
    command = ["cjpeg", *args] + ([str(source)] if source else [])
    return subprocess.run(command, input=stdin, check=True, capture_output=True).stdout


def segments(jpeg):
    """The marker segments after SOI, each scan with its entropy-coded data."""
    pieces, at = [], 2
    while at < len(jpeg):
        marker = jpeg[at + 1]
        if marker == 0xD9:
            pieces.append((marker, jpeg[at:at + 2]))
            break
        end = at + 2 + (jpeg[at + 2] << 8 | jpeg[at + 3])
        if marker == 0xDA:
            while not (jpeg[end] == 0xFF and jpeg[end + 1] != 0 and not 0xD0 <= jpeg[end + 1] <= 0xD7):
                end += 1
        pieces.append((marker, jpeg[at:end]))
        at = end
    return pieces


def many_scans(source, arithmetic):
    """A grey progressive JPEG of 694 valid scans: the DC scan, then each AC coefficient in a
    first scan at Al 10 and ten refinements."""
    ac = []
    for k in range(1, 64):
        ac.append(f"0: {k} {k} 0 10;")
        ac += [f"0: {k} {k} {a} {a - 1};" for a in range(10, 0, -1)]
    jpeg = b"\xff\xd8"
    with tempfile.TemporaryDirectory() as folder:
        script = Path(folder) / "scans.txt"
        for n in range(0, len(ac), 99):
            script.write_text("\n".join(["0: 0 0 0 0;"] + ac[n:n + 99]) + "\n")
            args = ["-grayscale", "-scans", str(script)] + (["-arithmetic"] if arithmetic else [])
            pieces = segments(cjpeg(args, source))[:-1]
            if n == 0:
                jpeg += b"".join(data for _, data in pieces)
            else:  # the tables and scans after this file's DC scan
                first_scan = next(i for i, (marker, _) in enumerate(pieces) if marker == 0xDA)
                jpeg += b"".join(data for _, data in pieces[first_scan + 1:])
    return jpeg + b"\xff\xd9"


def tiff(width, height, strips, compression=1, bits=8, samples=1, photometric=1, tiled=None):
    """A little-endian TIFF of the given strip (or tile) data, which follows the directory."""
    entries = [(256, 4, [width]), (257, 4, [height]), (258, 3, [bits] * samples), (259, 3, [compression]),
               (262, 3, [photometric]), (277, 3, [samples])]
    if tiled:
        entries += [(322, 3, [tiled]), (323, 3, [tiled]), (324, 4, [0] * len(strips)),
                    (325, 4, [len(s) for s in strips])]
    else:
        entries += [(273, 4, [0] * len(strips)), (278, 4, [-(-height // len(strips))]),
                    (279, 4, [len(s) for s in strips])]
    entries.sort()
    directory_end = 8 + 2 + 12 * len(entries) + 4
    extra = bytearray()  # values too long to sit in their entries
    data_at = directory_end + sum(len(v) * (2 if t == 3 else 4) for _, t, v in entries
                                  if len(v) * (2 if t == 3 else 4) > 4)
    offsets, at = [], data_at
    for strip in strips:
        offsets.append(at)
        at += len(strip)
    directory = struct.pack("<H", len(entries))
    for tag, kind, values in entries:
        if tag in (273, 324):
            values = offsets
        packed = b"".join(struct.pack("<H" if kind == 3 else "<I", v) for v in values)
        if len(packed) > 4:
            directory += struct.pack("<HHII", tag, kind, len(values), directory_end + len(extra))
            extra += packed
        else:
            directory += struct.pack("<HHI", tag, kind, len(values)) + packed.ljust(4, b"\0")
    return b"II*\0" + struct.pack("<I", 8) + directory + struct.pack("<I", 0) + bytes(extra) + b"".join(strips)


def packbits(data):
    out = bytearray()
    for n in range(0, len(data), 128):
        chunk = data[n:n + 128]
        out += bytes([len(chunk) - 1]) + chunk
    return bytes(out)


def bmp(width, height, bits, entries=0, header=40, fields=None):
    """An uncompressed BMP whose rows run from the top when height is negative."""
    table = b"".join(bytes([i * 37 & 255, i * 91 & 255, 255 - i * 13 & 255]) + (b"" if header == 12 else b"\0")
                     for i in range(entries or (1 << bits if bits <= 8 else 0)))
    if header == 12:
        info = struct.pack("<IhhHH", 12, width, height, 1, bits)
    else:
        compression = 3 if fields else 0
        info = struct.pack("<IiiHHIIiiII", header, width, height, 1, bits, compression, 0, 2835, 2835, entries, 0)
        masks = struct.pack("<3I", *fields) if fields else b""
        info += masks if header == 40 else (masks or bytes(12)).ljust(header - 40, b"\0")
    stride = (width * bits + 31) // 32 * 4
    rows = b"".join(bytes((x * 5 + y * 3) % (entries or 256) if bits <= 8 else x * 7 + y & 255
                          for x in range(stride)) for y in range(abs(height)))
    offset = 14 + len(info) + len(table)
    return b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset) + info + table + rows


def png_at_the_limit(side):
    """A 1-bit grey PNG, all black, deflated at zlib's best: 1032 raw bytes a byte at most."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = (b"\0" + bytes(side // 8)) * side
    header = struct.pack(">IIBBBBB", side, side, 1, 0, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def gif_at_the_limit(side):
    """A two-colour GIF, every pixel 0, coded as LZW codes for ever longer runs until the table
    is full, then runs of 4094 pixels a code."""
    out, acc, count = bytearray(), 0, 0

    def put(code, bits):
        nonlocal acc, count
        acc |= code << count
        count += bits
        while count >= 8:
            out.append(acc & 255)
            acc >>= 8
            count -= 8

    clear, end, bits, next_code = 4, 5, 3, 6
    put(clear, bits)
    run_code, longest, left = {1: 0}, 1, side * side
    while left > 0:
        n = min(longest, left)
        while n not in run_code:
            n -= 1
        put(run_code[n], bits)
        left -= n
        if next_code == (1 << bits) and bits < 12:
            bits += 1
        if next_code < 4096:
            run_code[n + 1], longest, next_code = next_code, max(longest, n + 1), next_code + 1
    put(end, bits)
    if count:
        out.append(acc & 255)
    data = bytearray(b"\x02")
    for n in range(0, len(out), 255):
        data += bytes([len(out[n:n + 255])]) + out[n:n + 255]
    screen = struct.pack("<HHBBB", side, side, 0x80, 0, 0) + b"\0\0\0\xff\xff\xff"
    return b"GIF89a" + screen + b"," + struct.pack("<HHHHB", 0, 0, side, side, 0) + bytes(data) + b"\0;"


def make_regressions():
    with tempfile.TemporaryDirectory() as folder:
        grey16k, grey4k = Path(folder) / "grey16k.pgm", Path(folder) / "grey4k.pgm"
        flat_grey(grey16k, 16384, 200)
        flat_grey(grey4k, 4096, 128)
        bombs = {
            "jpeg-arithmetic-flat-16384-square-in-215-bytes.jpg":
                cjpeg(["-arithmetic"], stdin=b"".join(flat_colour_stdin(16384, (32, 96, 160)))),
            "jpeg-arithmetic-progressive-694-scans-16384-square.jpg": many_scans(grey16k, True),
            "jpeg-progressive-694-scans-4096-square.jpg": many_scans(grey4k, False),
        }
        small = Path(folder) / "small.pgm"
        flat_grey(small, 48, 90)
        bombs["jpeg-progressive-694-scans-48-square.jpg"] = many_scans(small, False)
    bombs["tiff-16-bytes-of-strip-declaring-16384-square.tif"] = tiff(16384, 16384, [bytes(16)])
    bombs["png-1-bit-16384-square-at-the-highest-ratio.png"] = png_at_the_limit(16384)
    bombs["gif-16384-square-at-the-highest-ratio.gif"] = gif_at_the_limit(16384)
    for name, data in bombs.items():
        (REGRESSIONS / name).write_bytes(data)


def make_seeds():
    SEEDS.mkdir(exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        source = Path(folder) / "gradient.ppm"
        gradient(source, 48, 32)
        jpegs = {
            "baseline-restarts.jpg": ["-restart", "1"],
            "progressive.jpg": ["-progressive"],
            "arithmetic.jpg": ["-arithmetic"],
            "arithmetic-progressive.jpg": ["-arithmetic", "-progressive"],
            "arithmetic-restarts.jpg": ["-arithmetic", "-restart", "1"],
            "grey-progressive.jpg": ["-grayscale", "-progressive"],
            "subsampled-411.jpg": ["-sample", "4x1,1x1,1x1"],
        }
        for name, args in jpegs.items():
            (SEEDS / name).write_bytes(cjpeg(args, source))
        script = Path(folder) / "scans.txt"
        script.write_text("0: 0 0 0 0; 1: 0 0 0 0; 2: 0 0 0 0; 0: 1 63 0 0; 1: 1 63 0 0; 2: 1 63 0 0;\n")
        (SEEDS / "sequential-one-component-a-scan.jpg").write_bytes(cjpeg(["-scans", str(script)], source))
        # Each DC alone, the luma's AC in two bands at Al 1 and the chroma's at Al 2, refined to Al 0.
        script.write_text("0: 0 0 0 0; 1: 0 0 0 0; 2: 0 0 0 0; 0: 1 18 0 1; 0: 19 63 0 1; 1: 1 63 0 2;\n"
                          "2: 1 63 0 2; 0: 1 63 1 0; 1: 1 63 2 1; 2: 1 63 2 1; 1: 1 63 1 0; 2: 1 63 1 0;\n")
        (SEEDS / "progressive-successive-approximation.jpg").write_bytes(cjpeg(["-scans", str(script)], source))
    rows = [bytes((x * 5 + y * 3) & 255 for x in range(40)) for y in range(24)]
    grey = b"".join(rows)
    seeds = {
        "tiff-strips.tif": tiff(40, 24, [b"".join(rows[y:y + 8]) for y in range(0, 24, 8)]),
        "tiff-packbits.tif": tiff(40, 24, [packbits(grey)], compression=32773),
        "tiff-deflate.tif": tiff(40, 24, [zlib.compress(grey)], compression=8),
        "tiff-tiles.tif": tiff(32, 32, [bytes([t * 60]) * 256 for t in range(4)], tiled=16),
        "tiff-rgb.tif": tiff(16, 8, [bytes(range(0, 256, 2)) * 3], samples=3, photometric=2),
        "tiff-bilevel.tif": tiff(40, 24, [bytes([0xAA, 0x55, 0xF0, 0x0F, 0xFF]) * 24], bits=1, photometric=0),
        "bmp-8bit.bmp": bmp(13, 7, 8, entries=20),
        "bmp-4bit-top-down.bmp": bmp(9, -5, 4),
        "bmp-os2-1bit.bmp": bmp(17, 3, 1, header=12),
        "bmp-24bit-v5.bmp": bmp(7, 4, 24, header=124),
        "bmp-32bit-fields.bmp": bmp(6, -3, 32, fields=(0xFF0000, 0xFF00, 0xFF)),
    }
    for name, data in seeds.items():
        (SEEDS / name).write_bytes(data)


if __name__ == "__main__":
    if "--seeds-only" not in sys.argv:
        make_regressions()
    make_seeds()
