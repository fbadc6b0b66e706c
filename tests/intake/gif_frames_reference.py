#!/usr/bin/python3
"""Writes small GIF animations and Pillow's composited frames of each into a folder.

For every case NAME: NAME.gif, and NAME.rgba holding Pillow's frames as RGBA, one after the other.
cases.txt lists "NAME width height frames" a line. The GIFs are written byte by byte (the LZW data
uncompressed: a clear code every 250 literals) so that every disposal, transparent index and
placement is exactly what the case says; Pillow's own writer would merge and crop frames.
Only cases where Pillow composites as browsers do are here: a full first frame, and frames that
clear to the background carry a transparent index, as does the frame after them.
"""
import io
import os
import struct
import sys

from PIL import Image, ImageSequence


def lzw(indices, min_bits=8):
    clear, end = 1 << min_bits, (1 << min_bits) + 1
    codes = [clear]
    for i, value in enumerate(indices):
        if i and i % 250 == 0:
            codes.append(clear)
        codes.append(value)
    codes.append(end)
    acc = bits = 0
    out = bytearray()
    for code in codes:
        acc |= code << bits
        bits += min_bits + 1
        while bits >= 8:
            out.append(acc & 255)
            acc >>= 8
            bits -= 8
    if bits:
        out.append(acc & 255)
    blocks = bytearray([min_bits])
    for i in range(0, len(out), 255):
        chunk = out[i:i + 255]
        blocks += bytes([len(chunk)]) + chunk
    return bytes(blocks + b'\0')


def palette(colours):
    raw = b''.join(bytes(c) for c in colours)
    return raw + b'\0' * (768 - len(raw))


def control(disposal, transparent=None, delay=10):
    flags = (disposal << 2) | (1 if transparent is not None else 0)
    return b'\x21\xf9\x04' + bytes([flags]) + struct.pack('<H', delay) + \
        bytes([transparent or 0]) + b'\0'


def interlaced_order(height):
    return [y for start, step in ((0, 8), (4, 8), (2, 4), (1, 2))
            for y in range(start, height, step)]


def image(x, y, w, h, pixels, local=None, interlaced=False):
    flags = (0x87 if local else 0) | (0x40 if interlaced else 0)
    rows = interlaced_order(h) if interlaced else range(h)
    stored = [pixels[r * w + i] for r in rows for i in range(w)]
    return b'\x2c' + struct.pack('<HHHHB', x, y, w, h, flags) + \
        (palette(local) if local else b'') + lzw(stored)


COLOURS = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (0, 0, 0), (90, 40, 200)]
OTHER = [(10, 20, 30), (200, 100, 0), (0, 120, 240), (250, 250, 250)]


def gif(w, h, frames):
    body = b''.join(control(*f[0]) + image(*f[1], **f[2]) for f in frames)
    return b'GIF89a' + struct.pack('<HHBBB', w, h, 0xF7, 0, 0) + palette(COLOURS) + body + b'\x3b'


def pattern(w, h, seed):
    return [(x * 3 + y * 5 + seed) % 6 for y in range(h) for x in range(w)]


def cases():
    w, h = 7, 5
    first = ((1, 4), (0, 0, w, h, [4 if i % 4 == 0 else i % 6 for i in range(w * h)]), {})
    # Every disposal of the first and the second frame, with transparent holes in each frame.
    for d0 in (0, 1, 2, 3):
        for d1 in (1, 2, 3):
            yield f'dispose_{d0}{d1}', w, h, [
                ((d0, 4), (0, 0, w, h, [4 if i % 4 == 0 else i % 6 for i in range(w * h)]), {}),
                ((d1, 4), (1, 1, 3, 3, [1, 4, 2, 3, 5, 4, 0, 1, 4]), {}),
                ((1, 4), (2, 0, 4, 2, [2, 4, 3, 3, 4, 5, 0, 4]), {}),
                ((1, None), (0, 3, 2, 2, [5, 0, 1, 2]), {})]
    yield 'local_palette', w, h, [
        first, ((1, 2), (2, 1, 4, 3, [i % 4 for i in range(12)]), {'local': OTHER}),
        ((1, None), (0, 0, 2, 2, [1, 2, 3, 0]), {})]
    yield 'partly_outside', w, h, [
        first, ((1, 4), (5, 3, 4, 4, pattern(4, 4, 1)), {}),
        ((2, 4), (0, 4, 3, 3, pattern(3, 3, 2)), {}), ((1, 4), (3, 0, 2, 2, [1, 4, 2, 3]), {})]
    yield 'wholly_outside', w, h, [
        first, ((1, None), (20, 20, 2, 2, [1, 1, 1, 1]), {}), ((1, None), (0, 0, 1, 1, [2]), {})]
    yield 'interlaced', 9, 11, [
        ((1, None), (0, 0, 9, 11, pattern(9, 11, 0)), {'interlaced': True}),
        ((1, 4), (1, 2, 6, 9, pattern(6, 9, 3)), {'interlaced': True})]


def main(folder):
    with open(os.path.join(folder, 'cases.txt'), 'w') as listing:
        for name, w, h, frames in cases():
            data = gif(w, h, frames)
            with open(os.path.join(folder, name + '.gif'), 'wb') as out:
                out.write(data)
            picture = Image.open(io.BytesIO(data))
            count = 0
            with open(os.path.join(folder, name + '.rgba'), 'wb') as out:
                for frame in ImageSequence.Iterator(picture):
                    out.write(frame.convert('RGBA').tobytes())
                    count += 1
            listing.write(f'{name} {w} {h} {count}\n')


if __name__ == '__main__':
    main(sys.argv[1])
