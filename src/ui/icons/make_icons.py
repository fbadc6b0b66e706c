#!/usr/bin/env python3
"""Draws the about dialog's four 16x16 button pictures (RGBA PNG) into this folder.

Run again after changing a drawing; the PNG files are what the program uses.
"""
import math
import os
import struct
import zlib

SIZE = 16
HERE = os.path.dirname(os.path.abspath(__file__))


def canvas():
    return [[(0, 0, 0, 0) for _ in range(SIZE)] for _ in range(SIZE)]


def put(img, x, y, rgba):
    if 0 <= x < SIZE and 0 <= y < SIZE:
        img[y][x] = rgba


def line(img, x0, y0, x1, y1, rgba, width=1.0):
    steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 4) + 1
    for i in range(steps + 1):
        t = i / steps
        cx, cy = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
        r = width / 2
        for y in range(int(cy - r - 1), int(cy + r + 2)):
            for x in range(int(cx - r - 1), int(cx + r + 2)):
                if (x + 0.5 - cx - 0.5) ** 2 + (y + 0.5 - cy - 0.5) ** 2 <= r * r:
                    put(img, x, y, rgba)


def rect(img, x0, y0, x1, y1, rgba):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            put(img, x, y, rgba)


def save(img, name):
    raw = b"".join(b"\x00" + b"".join(struct.pack("BBBB", *p) for p in row) for row in img)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(png)


def mail():
    img = canvas()
    edge, paper, fold = (70, 70, 90, 255), (250, 246, 230, 255), (150, 130, 90, 255)
    rect(img, 1, 3, 14, 12, edge)
    rect(img, 2, 4, 13, 11, paper)
    line(img, 2, 4, 7.5, 8.5, fold)
    line(img, 13, 4, 7.5, 8.5, fold)
    return img


def homepage():
    img = canvas()
    sea, land, rim = (60, 120, 210, 255), (70, 160, 70, 255), (30, 60, 120, 255)
    for y in range(SIZE):
        for x in range(SIZE):
            d = math.hypot(x + 0.5 - 8, y + 0.5 - 8)
            if d <= 7.0:
                put(img, x, y, rim if d > 6.0 else sea)
    for x, y in [(5, 4), (6, 4), (4, 5), (5, 5), (6, 5), (7, 5), (5, 6), (6, 6), (6, 7),
                 (9, 8), (10, 8), (9, 9), (10, 9), (11, 9), (10, 10), (10, 11)]:
        put(img, x, y, land)
    return img


def ok():
    img = canvas()
    green = (30, 150, 50, 255)
    line(img, 2, 8, 6, 12, green, 2.4)
    line(img, 6, 12, 13, 3, green, 2.4)
    return img


def download():
    img = canvas()
    blue, tray = (40, 90, 200, 255), (90, 90, 100, 255)
    rect(img, 6, 1, 9, 7, blue)
    for i in range(5):
        rect(img, 3 + i, 8 + i, 12 - i, 8 + i, blue)
    rect(img, 1, 14, 14, 14, tray)
    rect(img, 1, 11, 1, 14, tray)
    rect(img, 14, 11, 14, 14, tray)
    return img


if __name__ == "__main__":
    save(mail(), "mail.png")
    save(homepage(), "homepage.png")
    save(ok(), "ok.png")
    save(download(), "download.png")
