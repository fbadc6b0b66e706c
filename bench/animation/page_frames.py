#!/usr/bin/env python3
"""Writes the frames of the animated page's benchmark clips as PNG files, one a frame:

    page_frames.py OUT_DIR

pan/frame-NNNN.png     a 10 s pan and zoom across a Debian photo (mate-backgrounds' Garden.jpg),
                       250 frames at 25 fps: every row changes in every frame
square/frame-NNNN.png  the same photo standing still with a red square moving across it: most
                       rows stay as they were
Each frame is 640 × 360 pixels."""
import os
import sys

from PIL import Image

PHOTO = "/usr/share/backgrounds/mate/nature/Garden.jpg"
FRAMES, SIZE = 250, (640, 360)


def pan(photo, t):
    width = int(photo.width * (0.6 - 0.2 * t))
    height = width * 9 // 16
    x, y = int((photo.width - width) * t), (photo.height - height) // 2
    return photo.crop((x, y, x + width, y + height)).resize(SIZE, Image.BILINEAR)


def square(still, t):
    frame = still.copy()
    x = int(600 * t)
    frame.paste((255, 0, 0), (x, 150, x + 40, 190))
    return frame


def main():
    out = sys.argv[1]
    photo = Image.open(PHOTO).convert("RGB")
    still = photo.resize(SIZE, Image.BILINEAR)
    for name, make in (("pan", lambda t: pan(photo, t)), ("square", lambda t: square(still, t))):
        os.makedirs(os.path.join(out, name), exist_ok=True)
        for f in range(FRAMES):
            make(f / (FRAMES - 1)).save(os.path.join(out, name, f"frame-{f:04d}.png"))


if __name__ == "__main__":
    sys.exit(main())
