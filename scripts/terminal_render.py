"""Draws text with ANSI colours as a terminal would, cell by cell, into an RGB array.

Used by scripts/ansi-to-png.py (the README's terminal picture) and by the quality benchmark
(bench/quality), which must draw every tool's output the same way to compare them fairly.

What a terminal shows is modelled as:
- a grid of cells, each one character with a foreground and a background colour;
- SGR sequences for those colours: 24-bit (38;2 / 48;2), xterm's 256 (38;5 / 48;5), the basic
  eight and their bright forms (30-37, 40-47, 90-97, 100-107), bold as bright for the basic
  foreground colours, reverse video (7 / 27), default colours (39 / 49) and reset;
- every other escape sequence (cursor, OSC) is skipped without drawing anything.

Block elements (U+2580-U+259F), Unicode 13's sextants (U+1FB00-U+1FB3B), Unicode 16's octants
(U+1CD00-U+1CDE5, with the eight one-quarter blocks of other ranges that octant pictures use)
and braille (U+2800-U+28FF) are drawn as exact shapes, as terminals with built-in box drawing do, so that a
tool's choice of symbol is judged rather than a font's drawing of it. Every other glyph comes
from the font, anti-aliased and clipped to its cell. A glyph's coverage mixes the two colours in
sRGB values, as terminals do.
"""
import re
from dataclasses import dataclass, field

import numpy as np
from PIL import Image, ImageDraw, ImageFont

DEJAVU_MONO = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"

# xterm's own palette; its 256 colours begin with these sixteen.
XTERM_BASIC = [(0, 0, 0), (205, 0, 0), (0, 205, 0), (205, 205, 0), (0, 0, 238), (205, 0, 205),
               (0, 205, 205), (229, 229, 229)]
XTERM_BRIGHT = [(127, 127, 127), (255, 0, 0), (0, 255, 0), (255, 255, 0), (92, 92, 255),
                (255, 0, 255), (0, 255, 255), (255, 255, 255)]


@dataclass
class Terminal:
    """The look of the terminal: cell size in pixels, font, default colours and palette."""
    cell_width: int = 8
    cell_height: int = 16
    font_path: str = DEJAVU_MONO
    font_size: int = 13
    background: tuple = (0, 0, 0)
    foreground: tuple = (204, 204, 204)
    basic: list = field(default_factory=lambda: list(XTERM_BASIC))
    bright: list = field(default_factory=lambda: list(XTERM_BRIGHT))

    def palette256(self, n):
        if n < 8:
            return self.basic[n]
        if n < 16:
            return self.bright[n - 8]
        if n < 232:
            levels = (0, 95, 135, 175, 215, 255)
            n -= 16
            return levels[n // 36], levels[n // 6 % 6], levels[n % 6]
        grey = 8 + 10 * (n - 232)
        return grey, grey, grey


# A CSI sequence, an OSC string (ended by BEL or ST), or any other two-byte escape.
ESCAPE = re.compile(r"\x1b(?:\[([0-9;:?<=>]*)[ -/]*([@-~])|\][^\x07\x1b]*(?:\x07|\x1b\\)?|.)")


class _Pen:
    """The SGR state: colours as set, and the attributes that change how they are shown."""

    def __init__(self, terminal):
        self.terminal = terminal
        self.reset()

    def reset(self):
        self.fg = None  # None: the terminal's default colour
        self.bg = None
        self.fg_basic = None  # index of a basic colour, which bold brightens
        self.bold = False
        self.reverse = False

    def colours(self):
        t = self.terminal
        fg = self.fg if self.fg is not None else t.foreground
        if self.fg_basic is not None and self.bold:
            fg = t.bright[self.fg_basic]
        bg = self.bg if self.bg is not None else t.background
        return (bg, fg) if self.reverse else (fg, bg)

    def apply(self, params):
        codes = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
        i = 0
        while i < len(codes):
            i = self._apply_one(codes, i) + 1

    def _set(self, key, colour, basic=None):
        setattr(self, key, colour)
        if key == "fg":
            self.fg_basic = basic

    def _apply_one(self, codes, i):
        """Applies the code at i; returns the index of the last code it used."""
        code, t = codes[i], self.terminal
        if code == 0:
            self.reset()
        elif code in (38, 48) and i + 1 < len(codes):
            key = "fg" if code == 38 else "bg"
            if codes[i + 1] == 2 and i + 4 < len(codes):
                self._set(key, tuple(codes[i + 2:i + 5]))
                return i + 4
            if codes[i + 1] == 5 and i + 2 < len(codes):
                self._set(key, t.palette256(codes[i + 2]))
                return i + 2
        elif code == 1:
            self.bold = True
        elif code == 22:
            self.bold = False
        elif code == 7:
            self.reverse = True
        elif code == 27:
            self.reverse = False
        elif code == 39:
            self._set("fg", None)
        elif code == 49:
            self.bg = None
        elif 30 <= code <= 37:
            self._set("fg", t.basic[code - 30], code - 30)
        elif 90 <= code <= 97:
            self._set("fg", t.bright[code - 90])
        elif 40 <= code <= 47:
            self.bg = t.basic[code - 40]
        elif 100 <= code <= 107:
            self.bg = t.bright[code - 100]
        return i


def cells(text, terminal):
    """Yields (row, column, character, foreground, background) for every printed character.
    The SGR state carries over line ends, as in a terminal."""
    pen = _Pen(terminal)
    for row, line in enumerate(text.split("\n")):
        column, pos = 0, 0
        while pos < len(line):
            match = ESCAPE.match(line, pos)
            if match:
                if match.group(2) == "m":
                    pen.apply(match.group(1))
                pos = match.end()
                continue
            if line[pos] == "\r":
                column = 0
            elif line[pos] >= " ":
                fg, bg = pen.colours()
                yield row, column, line[pos], fg, bg
                column += 1
            pos += 1


def _rects(cp):
    """The block element at cp as rectangles (x0, y0, x1, y1) in fractions of the cell, or a
    uniform shade as a float, or None if cp is not one."""
    if cp == 0x2580:
        return [(0, 0, 1, 0.5)]
    if 0x2581 <= cp <= 0x2588:
        return [(0, 1 - (cp - 0x2580) / 8, 1, 1)]
    if 0x2589 <= cp <= 0x258F:
        return [(0, 0, (0x2590 - cp) / 8, 1)]
    if cp == 0x2590:
        return [(0.5, 0, 1, 1)]
    if 0x2591 <= cp <= 0x2593:
        return (cp - 0x2590) / 4
    if cp == 0x2594:
        return [(0, 0, 1, 1 / 8)]
    if cp == 0x2595:
        return [(7 / 8, 0, 1, 1)]
    quadrants = {0x2596: "3", 0x2597: "4", 0x2598: "1", 0x2599: "134", 0x259A: "14",
                 0x259B: "123", 0x259C: "124", 0x259D: "2", 0x259E: "23", 0x259F: "234"}
    if cp in quadrants:
        boxes = {"1": (0, 0, .5, .5), "2": (.5, 0, 1, .5), "3": (0, .5, .5, 1), "4": (.5, .5, 1, 1)}
        return [boxes[q] for q in quadrants[cp]]
    return None


def _sextant_bits(cp):
    """The six cells (bit 0 top left, bit 1 top right, ... bit 5 bottom right) of the sextant at
    cp. The block leaves out the patterns that already exist: empty, full and the two halves."""
    n = cp - 0x1FB00 + 1
    if n >= 21:
        n += 1
    if n >= 42:
        n += 1
    return n


def _octant_patterns():
    """The eight parts (bit 0 top left, bit 1 top right, ... bit 7 bottom right) each octant
    character inks, by code point. The octant block gives the patterns in increasing order from
    U+1CD00, leaving out the 26 that older characters draw: the 16 of the quadrants (each
    quadrant two parts) and the quarter blocks below, which octant pictures use too."""
    older = {0x1FB82: 0x03, 0x2582: 0xC0, 0x1FB85: 0x3F, 0x2586: 0xFC, 0x1CEA8: 0x01,
             0x1CEAB: 0x02, 0x1CEA3: 0x40, 0x1CEA0: 0x80, 0x1FBE6: 0x14, 0x1FBE7: 0x28}
    quadrants = {sum(part for bit, part in enumerate((0x05, 0x0A, 0x50, 0xA0)) if q >> bit & 1)
                 for q in range(16)}
    taken = quadrants | set(older.values())
    free = [pattern for pattern in range(256) if pattern not in taken]
    patterns = {0x1CD00 + i: pattern for i, pattern in enumerate(free)}
    patterns.update((cp, pattern) for cp, pattern in older.items() if cp >= 0x1CD00)
    return patterns


OCTANTS = _octant_patterns()


def _grid_mask(width, height, columns, rows, filled):
    """A mask of columns x rows boxes, with edges at the nearest pixels; filled(c, r) says
    whether a box is drawn."""
    mask = np.zeros((height, width), np.float32)
    xs = [int(width * c / columns + 0.5) for c in range(columns + 1)]
    ys = [int(height * r / rows + 0.5) for r in range(rows + 1)]
    for r in range(rows):
        for c in range(columns):
            if filled(c, r):
                mask[ys[r]:ys[r + 1], xs[c]:xs[c + 1]] = 1
    return mask


def _braille_mask(width, height, cp):
    """Braille dots on a 2x4 grid, each a square half its box's size, centred in the box."""
    bits = cp - 0x2800
    order = [(0, 0), (0, 1), (0, 2), (1, 0), (1, 1), (1, 2), (0, 3), (1, 3)]  # dots 1-8
    mask = np.zeros((height, width), np.float32)
    box_w, box_h = width / 2, height / 4
    side = max(1, int(min(box_w, box_h) / 2 + 0.5))
    for bit, (c, r) in enumerate(order):
        if bits >> bit & 1:
            x = int(c * box_w + (box_w - side) / 2 + 0.5)
            y = int(r * box_h + (box_h - side) / 2 + 0.5)
            mask[y:y + side, x:x + side] = 1
    return mask


class GlyphMasks:
    """Each character's coverage of its cell, 0 to 1, made once per character."""

    def __init__(self, terminal):
        self.t = terminal
        self.font = ImageFont.truetype(terminal.font_path, terminal.font_size)
        ascent, descent = self.font.getmetrics()
        self.baseline = (terminal.cell_height - ascent - descent) // 2 + ascent
        self.cache = {}

    def get(self, char):
        if char not in self.cache:
            self.cache[char] = self._make(char)
        return self.cache[char]

    def _make(self, char):
        w, h, cp = self.t.cell_width, self.t.cell_height, ord(char)
        shape = _rects(cp)
        if isinstance(shape, float):
            return np.full((h, w), shape, np.float32)
        if shape is not None:
            mask = np.zeros((h, w), np.float32)
            for x0, y0, x1, y1 in shape:
                mask[int(y0 * h + .5):int(y1 * h + .5), int(x0 * w + .5):int(x1 * w + .5)] = 1
            return mask
        if 0x1FB00 <= cp <= 0x1FB3B:
            bits = _sextant_bits(cp)
            return _grid_mask(w, h, 2, 3, lambda c, r: bits >> (2 * r + c) & 1)
        if cp in OCTANTS:
            bits = OCTANTS[cp]
            return _grid_mask(w, h, 2, 4, lambda c, r: bits >> (2 * r + c) & 1)
        if 0x2800 <= cp <= 0x28FF:
            return _braille_mask(w, h, cp)
        if char == " ":
            return np.zeros((h, w), np.float32)
        image = Image.new("L", (w, h), 0)
        advance = self.font.getlength(char)
        ImageDraw.Draw(image).text(((w - advance) / 2, self.baseline), char, font=self.font,
                                   fill=255, anchor="ls")
        return np.asarray(image, np.float32) / 255


def draw(text, terminal, columns=None, rows=None):
    """Draws text as the terminal shows it. The grid is columns x rows cells, by default just
    large enough for every printed character. Returns an RGB uint8 array."""
    return draw_cells(list(cells(text, terminal)), terminal, columns, rows)


def grid_size(drawn):
    """The columns and rows that just hold the cells drawn (a list from `cells`)."""
    return (max((c for _, c, *_ in drawn), default=-1) + 1,
            max((r for r, *_ in drawn), default=-1) + 1)


def draw_cells(drawn, terminal, columns=None, rows=None):
    """Draws the cells (a list from `cells`) on a grid of columns x rows, by default just large
    enough for all of them. Returns an RGB uint8 array."""
    fitted = grid_size(drawn)
    columns = fitted[0] if columns is None else columns
    rows = fitted[1] if rows is None else rows
    glyphs = GlyphMasks(terminal)
    masks, index = [np.zeros((terminal.cell_height, terminal.cell_width), np.float32)], {" ": 0}
    ids = np.zeros((rows, columns), np.int32)
    fg = np.empty((rows, columns, 3), np.float32)
    bg = np.empty((rows, columns, 3), np.float32)
    fg[:], bg[:] = terminal.foreground, terminal.background
    for row, column, char, fore, back in drawn:
        if row >= rows or column >= columns:
            continue
        if char not in index:
            index[char] = len(masks)
            masks.append(glyphs.get(char))
        ids[row, column], fg[row, column], bg[row, column] = index[char], fore, back
    coverage = np.stack(masks)[ids][..., None]  # rows, columns, cell height, cell width, 1
    pixels = bg[:, :, None, None, :] + coverage * (fg - bg)[:, :, None, None, :]
    pixels = pixels.transpose(0, 2, 1, 3, 4).reshape(
        rows * terminal.cell_height, columns * terminal.cell_width, 3)
    return np.clip(pixels + 0.5, 0, 255).astype(np.uint8)
