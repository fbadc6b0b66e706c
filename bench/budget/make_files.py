#!/usr/bin/env python3
"""Writes the pictures of scripts/budget-bench.sh into a folder: the worst cases a small file can
make the readers pay for, and legitimate large pictures that must still convert.

    make_files.py FOLDER [NAME...]      (default: every picture)
"""
import os
import struct
import sys
import zlib

SIDE = 16384
CHUNK_ROWS = 64


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def adam7_passes(width, height):
    for x0, y0, dx, dy in ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4),
                           (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)):
        w = (width - x0 + dx - 1) // dx
        h = (height - y0 + dy - 1) // dy
        if w and h:
            yield w, h


def write_png(path, interlaced):
    """16384² 8-bit RGBA of a soft gradient, rows filtered with Up so that it stays small."""
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(png_chunk(b"IHDR", struct.pack(">IIBBBBB", SIDE, SIDE, 8, 6, 0, 0,
                                                 1 if interlaced else 0)))
        deflate = zlib.compressobj(6)
        passes = adam7_passes(SIDE, SIDE) if interlaced else [(SIDE, SIDE)]
        for w, h in passes:
            first = b"\x00" + bytes((x * 255 // max(w - 1, 1)) for x in range(w) for _ in range(4))
            up = b"\x02" + bytes(w * 4)  # every further row equals the one above
            out.write(png_chunk(b"IDAT", deflate.compress(first)))
            block = up * CHUNK_ROWS
            left = h - 1
            while left > 0:
                n = min(left, CHUNK_ROWS)
                data = deflate.compress(block if n == CHUNK_ROWS else up * n)
                if data:
                    out.write(png_chunk(b"IDAT", data))
                left -= n
        out.write(png_chunk(b"IDAT", deflate.flush()))
        out.write(png_chunk(b"IEND", b""))


def write_tiff(path, rows_per_strip):
    """16384² RGBA, 16 bits per sample, deflated: zeros, so 2 GiB of pixels take about 2 MB."""
    row = SIDE * 4 * 2
    strips = (SIDE + rows_per_strip - 1) // rows_per_strip
    with open(path, "wb") as out:
        out.write(b"II*\x00" + struct.pack("<I", 0))
        offsets, counts = [], []
        if strips == 1:
            deflate = zlib.compressobj(9)
            offsets.append(out.tell())
            zeros = bytes(row * CHUNK_ROWS)
            for _ in range(SIDE // CHUNK_ROWS):
                out.write(deflate.compress(zeros))
            out.write(deflate.flush())
            counts.append(out.tell() - offsets[0])
        else:
            strip = zlib.compress(bytes(row * rows_per_strip), 9)
            for _ in range(strips):
                offsets.append(out.tell())
                out.write(strip)
                counts.append(len(strip))
        arrays = out.tell()
        out.write(struct.pack("<%dI" % strips, *offsets))
        out.write(struct.pack("<%dI" % strips, *counts))
        bits = out.tell()
        out.write(struct.pack("<4H", 16, 16, 16, 16))
        ifd = out.tell()
        one = lambda tag, kind, count, value: (tag, kind, count, value)
        entries = [
            one(256, 4, 1, SIDE), one(257, 4, 1, SIDE), one(258, 3, 4, bits),
            one(259, 3, 1, 8), one(262, 3, 1, 2),
            one(273, 4, strips, offsets[0] if strips == 1 else arrays),
            one(277, 3, 1, 4), one(278, 4, 1, rows_per_strip),
            one(279, 4, strips, counts[0] if strips == 1 else arrays + 4 * strips),
            one(284, 3, 1, 1), one(338, 3, 1, 2),
        ]
        out.write(struct.pack("<H", len(entries)))
        for tag, kind, count, value in entries:
            if kind == 3 and count == 1:
                out.write(struct.pack("<HHIHH", tag, kind, count, value, 0))
            else:
                out.write(struct.pack("<HHII", tag, kind, count, value))
        out.write(struct.pack("<I", 0))
        out.seek(4)
        out.write(struct.pack("<I", ifd))


def dib_rle8():
    header = struct.pack("<IiiHHIIiiII", 40, 16, 16, 1, 8, 1, 0, 0, 0, 2, 0)
    palette = struct.pack("<II", 0x000000, 0xFFFFFF)
    data = b"".join(b"\x10" + bytes([y % 2]) + b"\x00\x00" for y in range(16)) + b"\x00\x01"
    return header, palette, data


def write_sparse(path, data, size):
    with open(path, "wb") as out:
        out.write(data)
        out.truncate(size)


def write_bmp(path):
    header, palette, data = dib_rle8()
    offset = 14 + len(header) + len(palette)
    body = header + palette + data
    write_sparse(path, b"BM" + struct.pack("<IHHI", 0, 0, 0, offset) + body, 3 << 30)


def write_ico(path):
    header = struct.pack("<IiiHHIIiiII", 40, 16, 32, 1, 24, 0, 0, 0, 0, 0, 0)
    pixels = bytes(16 * 16 * 3)
    mask = bytes(4 * 16)
    offset = 6 + 16
    size = (3 << 30) - offset  # the entry claims everything up to the end of the padded file
    entry = struct.pack("<BBBBHHII", 16, 16, 0, 0, 1, 24, size, offset)
    write_sparse(path, struct.pack("<HHH", 0, 1, 1) + entry + header + pixels + mask, 3 << 30)


def write_ppm(path):
    """16384² RGB for cjpeg: a soft gradient."""
    with open(path, "wb") as out:
        out.write(b"P6\n%d %d\n255\n" % (SIDE, SIDE))
        for y0 in range(0, SIDE, CHUNK_ROWS):
            row = bytes((x * 255 // SIDE, y0 * 255 // SIDE, 96)[c] for x in range(SIDE)
                        for c in range(3))
            out.write(row * CHUNK_ROWS)


def write_tall_gif(path, height=40000):
    """1 x height pixels of one colour: a small file that asks for a document of 3.2 million
    lines at 80 columns. LZW codes of 3 bits, a clear code before every 2 pixels, so the table
    never needs wider codes."""
    codes = []
    for y in range(height):
        if y % 2 == 0:
            codes.append(4)  # clear
        codes.append(1)
    codes.append(5)  # end of information
    bits = 0
    count = 0
    data = bytearray()
    for code in codes:
        bits |= code << count
        count += 3
        while count >= 8:
            data.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        data.append(bits & 0xFF)
    blocks = b"".join(bytes([len(data[i:i + 255])]) + bytes(data[i:i + 255])
                      for i in range(0, len(data), 255))
    with open(path, "wb") as out:
        out.write(b"GIF89a" + struct.pack("<HHBBB", 1, height, 0x80, 0, 0))
        out.write(bytes([0, 0, 0, 255, 255, 255]))
        out.write(b"," + struct.pack("<HHHHB", 0, 0, 1, height, 0))
        out.write(bytes([2]) + blocks + b"\x00;")


def write_damaged_tiff(path):
    """The one-strip deflated TIFF with one byte of its Adler-32 sum altered: every row inflates,
    and only the sum at the strip's end tells the damage."""
    write_tiff(path, SIDE)
    with open(path, "r+b") as out:
        ifd = struct.unpack("<I", out.read(8)[4:8])[0]
        out.seek(ifd)
        entries = struct.unpack("<H", out.read(2))[0]
        start = count = 0
        for _ in range(entries):
            tag, kind, n, value = struct.unpack("<HHII", out.read(12))
            if tag == 273:
                start = value
            if tag == 279:
                count = value
        out.seek(start + count - 1)
        last = out.read(1)[0]
        out.seek(start + count - 1)
        out.write(bytes([last ^ 0x10]))


class LsbBits:
    """Bits least significant first, as a lossless WebP packs them."""

    def __init__(self):
        self.bits = []

    def put(self, value, count):
        self.bits.extend((value >> i) & 1 for i in range(count))

    def put_code(self, code, count):  # a prefix code's bits go most significant first
        self.bits.extend((code >> i) & 1 for i in reversed(range(count)))

    def bytes(self):
        padded = self.bits + [0] * (-len(self.bits) % 8)
        return bytes(sum(padded[i + j] << j for j in range(8)) for i in range(0, len(padded), 8))


def write_many_groups_webp(path, side=1024):
    """A lossless WebP whose entropy image gives each 4 x 4 block a Huffman group of its own:
    65,536 groups at 1024², whose tables libwebp makes before the first pixel (some 800 MB
    allocated, 370 MB touched) from a file of under 300 KB. Every group's codes have one symbol,
    so the pixels take no bits."""
    out = LsbBits()
    out.put(0x2F, 8)
    out.put(side - 1, 14)
    out.put(side - 1, 14)
    out.put(0, 4)  # no alpha, version 0
    out.put(0b100, 3)  # no transform, no colour cache, an entropy image
    out.put(0, 3)  # of 4 x 4 blocks

    def eight_bit_code(limit):  # symbols 0-255 of eight bits each: a symbol's code is its value
        out.put(0, 1)
        out.put(8, 4)
        out.put(0, 33)
        out.put(1, 3)
        out.put(1 if limit else 0, 1)
        if limit:
            out.put(3, 3)
            out.put(254, 8)

    def one_symbol_code():
        out.put(0b0001, 4)  # simple, one symbol of one bit: 0

    groups = (side // 4) ** 2
    out.put(0, 1)  # the entropy image has no colour cache
    eight_bit_code(True)  # green: the group's low byte
    eight_bit_code(False)  # red: its high byte
    for _ in range(3):
        one_symbol_code()
    for group in range(groups):
        out.put_code(group & 0xFF, 8)
        out.put_code(group >> 8, 8)
    for _ in range(groups * 5):
        one_symbol_code()
    stream = out.bytes()
    pad = b"\0" * (len(stream) & 1)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 12 + len(stream) + len(pad)) + b"WEBPVP8L")
        f.write(struct.pack("<I", len(stream)) + stream + pad)


def tiny_png_start():
    """The signature and the IHDR of a 1 x 1 8-bit RGB picture."""
    return b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0))


def write_one_pixel_png(path):
    """1 x 1 white in 69 bytes: at --symbols block -w 1600 --cell-aspect 1 it asks for 1600 x
    1600 cells of 8 x 12 sub-samples each, close to 1 GB of them."""
    with open(path, "wb") as out:
        out.write(tiny_png_start() + png_chunk(b"IDAT", zlib.compress(b"\x00\xff\xff\xff", 9))
                  + png_chunk(b"IEND", b""))


def write_chunk_claim(path, kind):
    """57 bytes: a 1 x 1 picture's IHDR, then an ancillary chunk that declares 1 GiB of data and
    ends four bytes later, at an IEND. A reader that allocates the chunk before reading it pays
    for the whole gigabyte before it finds the file cut."""
    with open(path, "wb") as out:
        out.write(tiny_png_start() + struct.pack(">I", 1 << 30) + kind + bytes(4)
                  + png_chunk(b"IEND", b""))


CLAIMED_CHUNKS = (b"tEXt", b"zTXt", b"iTXt", b"pCAL", b"sCAL", b"sPLT")

MAKERS = {
    "interlaced.png": lambda p: write_png(p, True),
    "plain.png": lambda p: write_png(p, False),
    "deflate16-strips.tif": lambda p: write_tiff(p, 16),
    "deflate16-one-strip.tif": lambda p: write_tiff(p, SIDE),
    "rle-padded.bmp": write_bmp,
    "padded.ico": write_ico,
    "gradient.ppm": write_ppm,
    "tall-1x40000.gif": write_tall_gif,
    "deflate16-damaged-sum.tif": write_damaged_tiff,
    "lossless-groups-65536.webp": write_many_groups_webp,
    "one-pixel.png": write_one_pixel_png,
}
for _kind in CLAIMED_CHUNKS:
    MAKERS["claims-1g-%s.png" % _kind.decode()] = (
        lambda p, kind=_kind: write_chunk_claim(p, kind))

if __name__ == "__main__":
    folder = sys.argv[1]
    for name in sys.argv[2:] or MAKERS:
        MAKERS[name](os.path.join(folder, name))
