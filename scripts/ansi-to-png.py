#!/usr/bin/env python3
"""Draws a terminal capture with ANSI colours (tmux capture-pane -e -p) as a PNG picture.

    scripts/ansi-to-png.py CAPTURE.txt OUT.png [COLUMNS ROWS]

Light grey on a dark background, as terminals usually are, in DejaVu Sans Mono at 14 px with a
margin of 8 px; scripts/terminal_render.py draws the cells."""
import os
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from terminal_render import Terminal, draw  # noqa: E402

# The colours of the README's picture: a soft dark grey, and a palette that reads well on it.
SCREENSHOT_TERMINAL = Terminal(
    cell_width=8, cell_height=17, font_size=14, background=(24, 24, 24),
    basic=[(0, 0, 0), (205, 49, 49), (13, 188, 121), (229, 229, 16), (36, 114, 200),
           (188, 63, 188), (17, 168, 205), (229, 229, 229)],
    bright=[(102, 102, 102), (241, 76, 76), (35, 209, 139), (245, 245, 67), (59, 142, 234),
            (214, 112, 214), (41, 184, 219), (255, 255, 255)])
PAD = 8


def main():
    capture, out = sys.argv[1], sys.argv[2]
    columns = int(sys.argv[3]) if len(sys.argv) > 3 else None
    rows = int(sys.argv[4]) if len(sys.argv) > 4 else None
    text = open(capture, encoding="utf-8", errors="replace").read()
    pixels = draw(text, SCREENSHOT_TERMINAL, columns, rows)
    framed = np.empty((pixels.shape[0] + 2 * PAD, pixels.shape[1] + 2 * PAD, 3), np.uint8)
    framed[:] = SCREENSHOT_TERMINAL.background
    framed[PAD:-PAD, PAD:-PAD] = pixels
    Image.fromarray(framed).save(out)


if __name__ == "__main__":
    main()
