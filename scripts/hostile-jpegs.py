#!/usr/bin/env python3
"""Writes the JPEGs that measure the reader's decode budget into a folder:

  refinements.jpg  16384 x 16384 grey, progressive, 505 scans: DC, a pass for each AC
                   coefficient on its own, then AC refinement scans. libjpeg passes over all
                   4 million blocks for each scan.
  refinements-8192.jpg  the same at 8192 x 8192: its 128 MiB of coefficients fit the default
                   memory budget, so the scan work is what stops it.
  cmyk-claim.jpg   about 10 KB of progressive CMYK whose header claims 16384 x 16384: libjpeg
                   would keep 2 GiB of coefficients for it.
  baseline.jpg     a legitimate 16384 x 16384 baseline 4:2:0 colour picture.

Needs cjpeg (libjpeg-turbo's programs). Usage: scripts/hostile-jpegs.py FOLDER
Then, for example: /usr/bin/time -v tessaro-convert -w 80 FOLDER/refinements.jpg
"""
import os
import struct
import subprocess
import sys

SIZE = 16384


def rows(channels, size, stretch=1):
    # A triangle wave shifted from row to row: smooth, so it compresses like a photo's sky;
    # stretched, like a photo's sky at a tenth of the detail.
    tri = [v for v in list(range(256)) + list(range(255, -1, -1)) for _ in range(stretch)]
    period = len(tri)
    wave = bytes(tri) * (size // period)
    for y in range(size):
        shift = (y * 2 // stretch // 8) % period
        row = wave[shift:] + wave[:shift]
        if channels == 1:
            yield row
        else:
            other = wave[-shift:] + wave[:-shift] if shift else wave
            out = bytearray(size * 3)
            out[0::3] = row
            out[1::3] = other
            out[2::3] = row[::-1]
            yield bytes(out)


def encode(path, channels, args, size=SIZE, stretch=1):
    magic = b"P5" if channels == 1 else b"P6"
    cjpeg = subprocess.Popen(["cjpeg", *args, "-outfile", path], stdin=subprocess.PIPE)
    cjpeg.stdin.write(magic + b"\n%d %d\n255\n" % (size, size))
    for row in rows(channels, size, stretch):
        cjpeg.stdin.write(row)
    cjpeg.stdin.close()
    if cjpeg.wait() != 0:
        sys.exit("cjpeg failed for " + path)


def scans_of(jpeg):
    """Splits a JPEG into its head and its scans, each scan with the tables just before it."""
    pos, start, chunks = 2, 2, []
    while pos < len(jpeg):
        marker = jpeg[pos + 1]
        if marker == 0xD9:
            break
        length = struct.unpack(">H", jpeg[pos + 2:pos + 4])[0]
        end = pos + 2 + length
        if marker == 0xDA:
            while not (jpeg[end] == 0xFF and jpeg[end + 1] not in (0x00, *range(0xD0, 0xD8))):
                end += 1
            chunks.append(jpeg[start:end])
            start = end
        pos = end
    return chunks, jpeg[pos:]


def refinements(folder, name, size):
    # cjpeg takes at most 100 scans: DC, a first pass of each AC coefficient, and 36 refinement
    # passes. libjpeg decodes a repeated refinement scan again (with a warning), so repeating
    # those 36 brings the file to 505 scans.
    script = os.path.join(folder, "refinements.scans")
    with open(script, "w") as f:
        f.write("0: 0-0, 0, 0;\n")
        for k in range(1, 64):
            f.write("0: %d-%d, 0, 1;\n" % (k, k))
        for k in range(1, 37):
            f.write("0: %d-%d, 1, 0;\n" % (k, k))
    path = os.path.join(folder, name)
    encode(path, 1, ["-quality", "75", "-scans", script], size, 16)
    os.remove(script)
    with open(path, "rb") as f:
        jpeg = f.read()
    chunks, tail = scans_of(jpeg)
    refining = chunks[-36:]
    body = b"".join(chunks) + b"".join(refining[i % 36] for i in range(505 - len(chunks)))
    with open(path, "wb") as f:
        f.write(jpeg[:2] + body + tail)


def segment(marker, payload):
    return struct.pack(">BBH", 0xFF, marker, len(payload) + 2) + payload


def cmyk_claim(folder):
    adobe = b"Adobe" + struct.pack(">HHHB", 100, 0, 0, 0)  # transform 0: plain CMYK
    quant = b"\x00" + b"\x01" * 64
    frame = struct.pack(">BHHB", 8, SIZE, SIZE, 4) + b"".join(
        struct.pack(">BBB", c + 1, 0x11, 0) for c in range(4))
    # One DC code, '0', for a difference of 0: every bit of the data is a block.
    huffman = b"\x00" + bytes([1] + [0] * 15) + b"\x00"
    scan = struct.pack(">B", 4) + b"".join(struct.pack(">BB", c + 1, 0) for c in range(4))
    scan += bytes([0, 0, 0])  # DC only, first pass
    data = (b"\xFF\xD8" + segment(0xEE, adobe) + segment(0xDB, quant) + segment(0xC2, frame) +
            segment(0xC4, huffman) + segment(0xDA, scan) + b"\x00" * 9500 + b"\xFF\xD9")
    with open(os.path.join(folder, "cmyk-claim.jpg"), "wb") as f:
        f.write(data)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    cmyk_claim(folder)
    encode(os.path.join(folder, "baseline.jpg"), 3, ["-quality", "90"])
    refinements(folder, "refinements.jpg", SIZE)
    refinements(folder, "refinements-8192.jpg", 8192)


if __name__ == "__main__":
    main()
