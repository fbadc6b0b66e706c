#!/usr/bin/env python3
"""Writes the player's benchmark clip, a GIF:

    play_clip.py OUT.gif

10 s at 25 fps (250 frames of 40 ms, played once): a pan and zoom across a Debian photo
(mate-backgrounds' Garden.jpg), 640 × 360 pixels, so that nearly every cell changes in every
frame as the picture slides, while the calmer parts of a frame keep their cells."""
import sys

from PIL import Image

PHOTO = "/usr/share/backgrounds/mate/nature/Garden.jpg"
FRAMES, SIZE, FRAME_MS = 250, (640, 360), 40


def pan(photo, t):
    width = int(photo.width * (0.6 - 0.2 * t))
    height = width * 9 // 16
    x, y = int((photo.width - width) * t), (photo.height - height) // 2
    return photo.crop((x, y, x + width, y + height)).resize(SIZE, Image.BILINEAR)


def main():
    photo = Image.open(PHOTO).convert("RGB")
    frames = [pan(photo, f / (FRAMES - 1)).quantize(256) for f in range(FRAMES)]
    # No loop block: the clip plays once, as the benchmark counts one play.
    frames[0].save(sys.argv[1], save_all=True, append_images=frames[1:], duration=FRAME_MS,
                   optimize=False, disposal=1)


if __name__ == "__main__":
    sys.exit(main())
