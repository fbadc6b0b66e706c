#!/usr/bin/env python3
"""Draws a terminal capture with ANSI colours (tmux capture-pane -e -p) as a PNG picture.

    scripts/ansi-to-png.py CAPTURE.txt OUT.png [COLUMNS ROWS]

Understands what the capture holds: SGR sequences for the foreground (24-bit, 256-colour and the
basic eight), background and reset; everything else in a sequence is skipped. Light grey on a
dark background, as terminals usually are, in DejaVu Sans Mono. Block elements (halves, eighths,
quadrants) are drawn as exact rectangles of the cell, as terminals draw them, not from the font,
whose glyphs may leave gaps or overlap the next cell."""
import re
import sys

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
FONT_SIZE = 14
BACKGROUND = (24, 24, 24)
FOREGROUND = (204, 204, 204)
BASIC = [(0, 0, 0), (205, 49, 49), (13, 188, 121), (229, 229, 16), (36, 114, 200),
         (188, 63, 188), (17, 168, 205), (229, 229, 229)]
BRIGHT = [(102, 102, 102), (241, 76, 76), (35, 209, 139), (245, 245, 67), (59, 142, 234),
          (214, 112, 214), (41, 184, 219), (255, 255, 255)]
SEQUENCE = re.compile(r"\x1b\[([0-9;:]*)([A-Za-z])")


def _quadrants(upper_left, upper_right, lower_left, lower_right):
    parts = [(0, 0, .5, .5), (.5, 0, 1, .5), (0, .5, .5, 1), (.5, .5, 1, 1)]
    chosen = (upper_left, upper_right, lower_left, lower_right)
    return [part for part, on in zip(parts, chosen) if on]


# The inked rectangles of each block element, as fractions of the cell (left, top, right, bottom).
BLOCKS = {
    "\u2580": [(0, 0, 1, .5)],
    **{chr(0x2580 + n): [(0, 1 - n / 8, 1, 1)] for n in range(1, 9)},  # lower eighths, full
    **{chr(0x2590 - n): [(0, 0, n / 8, 1)] for n in range(1, 8)},  # left eighths
    "\u2590": [(.5, 0, 1, 1)],
    "\u2594": [(0, 0, 1, 1 / 8)],
    "\u2595": [(7 / 8, 0, 1, 1)],
    "\u2596": _quadrants(0, 0, 1, 0),
    "\u2597": _quadrants(0, 0, 0, 1),
    "\u2598": _quadrants(1, 0, 0, 0),
    "\u2599": _quadrants(1, 0, 1, 1),
    "\u259a": _quadrants(1, 0, 0, 1),
    "\u259b": _quadrants(1, 1, 1, 0),
    "\u259c": _quadrants(1, 1, 0, 1),
    "\u259d": _quadrants(0, 1, 0, 0),
    "\u259e": _quadrants(0, 1, 1, 0),
    "\u259f": _quadrants(0, 1, 1, 1),
}


def draw_block(draw, x, y, cell_w, cell_h, rectangles, fill):
    """Fills the rectangles of one block element; edges fall on whole pixels, the same for every
    cell, so neighbouring blocks meet without gaps."""
    for left, top, right, bottom in rectangles:
        x0, x1 = x + round(left * cell_w), x + round(right * cell_w)
        y0, y1 = y + round(top * cell_h), y + round(bottom * cell_h)
        if x1 > x0 and y1 > y0:
            draw.rectangle([x0, y0, x1 - 1, y1 - 1], fill=fill)


def palette256(n):
    if n < 8:
        return BASIC[n]
    if n < 16:
        return BRIGHT[n - 8]
    if n < 232:
        levels = (0, 95, 135, 175, 215, 255)
        n -= 16
        return levels[n // 36], levels[n // 6 % 6], levels[n % 6]
    grey = 8 + 10 * (n - 232)
    return grey, grey, grey


def apply_sgr(params, state):
    codes = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
    i = 0
    while i < len(codes):
        code = codes[i]
        if code == 0:
            state["fg"], state["bg"] = FOREGROUND, BACKGROUND
        elif code in (38, 48) and i + 1 < len(codes):
            key = "fg" if code == 38 else "bg"
            if codes[i + 1] == 2 and i + 4 < len(codes):
                state[key] = tuple(codes[i + 2:i + 5])
                i += 4
            elif codes[i + 1] == 5 and i + 2 < len(codes):
                state[key] = palette256(codes[i + 2])
                i += 2
        elif code == 39:
            state["fg"] = FOREGROUND
        elif code == 49:
            state["bg"] = BACKGROUND
        elif 30 <= code <= 37:
            state["fg"] = BASIC[code - 30]
        elif 90 <= code <= 97:
            state["fg"] = BRIGHT[code - 90]
        elif 40 <= code <= 47:
            state["bg"] = BASIC[code - 40]
        i += 1


def cells(text):
    """Yields (row, column, character, foreground, background) for every printed character."""
    state = {"fg": FOREGROUND, "bg": BACKGROUND}
    for row, line in enumerate(text.split("\n")):
        column, pos = 0, 0
        while pos < len(line):
            match = SEQUENCE.match(line, pos)
            if match:
                if match.group(2) == "m":
                    apply_sgr(match.group(1), state)
                pos = match.end()
                continue
            if line[pos] >= " ":
                yield row, column, line[pos], state["fg"], state["bg"]
                column += 1
            pos += 1


def main():
    capture, out = sys.argv[1], sys.argv[2]
    text = open(capture, encoding="utf-8", errors="replace").read()
    font = ImageFont.truetype(FONT, FONT_SIZE)
    left, top, right, bottom = font.getbbox("M")
    cell_w = round(font.getlength("M"))
    cell_h = round(FONT_SIZE * 1.2)
    drawn = list(cells(text))
    columns = int(sys.argv[3]) if len(sys.argv) > 3 else max(c for _, c, *_ in drawn) + 1
    rows = int(sys.argv[4]) if len(sys.argv) > 4 else max(r for r, *_ in drawn) + 1
    pad = 8
    image = Image.new("RGB", (columns * cell_w + 2 * pad, rows * cell_h + 2 * pad), BACKGROUND)
    draw = ImageDraw.Draw(image)
    for row, column, char, fg, bg in drawn:
        if row >= rows or column >= columns:
            continue
        x, y = pad + column * cell_w, pad + row * cell_h
        if bg != BACKGROUND:
            draw.rectangle([x, y, x + cell_w - 1, y + cell_h - 1], fill=bg)
        if char in BLOCKS:
            draw_block(draw, x, y, cell_w, cell_h, BLOCKS[char], fg)
            continue
        draw.text((x, y + (cell_h - (bottom - top)) // 2 - top), char, font=font, fill=fg)
    image.save(out)


if __name__ == "__main__":
    main()
