#!/usr/bin/env python3
"""Builds the cell font: every mosaic character a page draws, as exact rectangles and dots that
fill the whole line box, so that neighbouring cells meet without a seam in a browser.

    make-cell-font.py OUT.ttf [--cpp OUT.cpp]

With --cpp it also writes the font's bytes as a C++ array (CellFontBytes in engine/fonts), so the
engine carries the font in its own binary and a page never depends on a file on the reader's disk.

The page's cell is 8 x 16 CSS px at font-size 16px with the baseline 12 px below its top. So the
font has 2048 units per em, an advance of 1024 (half an em) and ascent 1536 / descent 512: every
edge is a binary fraction of the em and lands on a whole pixel at 16 px and on a whole device
pixel at the zooms 1.25, 1.5, 1.75 and 2. The shapes follow the rules of the engine's symbol
geometry (engine/symbols/SymbolGeometry.cpp); tests/engine/fonts compare the two glyph by glyph.
The output is the same for the same script: no time stamps from the build's clock.
"""
import math
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

UNITS_PER_EM = 2048
ADVANCE = 1024
ASCENT = 1536
DESCENT = 512
# The braille dot's radius as a share of its part's width, as the window's preview draws it
# (ui/SymbolShapes.cpp: 5 texels of a 16-texel part).
DOT_RADIUS = 5 / 16
DOT_SIDES = 16
# A fixed date (2024-01-01) for head.created and head.modified, in seconds since 1904.
FIXED_TIME = 3786825600


def eighths(left, top, right, bottom):
    """The parts [left, right) x [top, bottom) of a grid of 8 x 8 eighths."""
    return sum(1 << (y * 8 + x) for y in range(top, bottom) for x in range(left, right))


def parts_of(digits):
    """The parts a name such as OCTANT-1235 lists, numbered from 1 as text is read."""
    return sum(1 << (int(d) - 1) for d in digits)


def run_of_patterns(shapes, first, columns, rows, part_of_bit, drawn_before, stroke="fill"):
    """Gives every pattern of the grid's parts the next code point from first, in the order of
    the offsets, except the patterns older characters draw already (drawn_before, parts ->
    code point): those keep their characters. Returns the code point after the run."""
    code = first
    for offset in range(1 << len(part_of_bit)):
        parts = sum(1 << part_of_bit[k] for k in range(len(part_of_bit)) if offset >> k & 1)
        if parts in drawn_before:
            older = drawn_before[parts]
            shapes.setdefault(older, (columns, rows, parts, stroke))
            continue
        shapes[code] = (columns, rows, parts, stroke)
        code += 1
    return code


QUADRANTS = [0x20, 0x2598, 0x259D, 0x2580, 0x2596, 0x258C, 0x259E, 0x259B,
             0x2597, 0x259A, 0x2590, 0x259C, 0x2584, 0x2599, 0x259F, 0x2588]


def shapes():
    """Code point -> (columns, rows, parts, stroke): bit k of parts inks part k, read as text."""
    table = {0x20: (1, 1, 0, "fill")}
    blocks = {
        0x2580: eighths(0, 0, 8, 4), 0x2581: eighths(0, 7, 8, 8), 0x2582: eighths(0, 6, 8, 8),
        0x2583: eighths(0, 5, 8, 8), 0x2584: eighths(0, 4, 8, 8), 0x2585: eighths(0, 3, 8, 8),
        0x2586: eighths(0, 2, 8, 8), 0x2587: eighths(0, 1, 8, 8), 0x2588: eighths(0, 0, 8, 8),
        0x2589: eighths(0, 0, 7, 8), 0x258A: eighths(0, 0, 6, 8), 0x258B: eighths(0, 0, 5, 8),
        0x258C: eighths(0, 0, 4, 8), 0x258D: eighths(0, 0, 3, 8), 0x258E: eighths(0, 0, 2, 8),
        0x258F: eighths(0, 0, 1, 8), 0x2590: eighths(4, 0, 8, 8), 0x2594: eighths(0, 0, 8, 1),
        0x2595: eighths(7, 0, 8, 8),
        0x1FB82: eighths(0, 0, 8, 2), 0x1FB83: eighths(0, 0, 8, 3), 0x1FB84: eighths(0, 0, 8, 5),
        0x1FB85: eighths(0, 0, 8, 6), 0x1FB86: eighths(0, 0, 8, 7), 0x1FB87: eighths(6, 0, 8, 8),
        0x1FB88: eighths(5, 0, 8, 8), 0x1FB89: eighths(3, 0, 8, 8), 0x1FB8A: eighths(2, 0, 8, 8),
        0x1FB8B: eighths(1, 0, 8, 8),
    }
    for code, parts in blocks.items():
        table[code] = (8, 8, parts, "fill")
    # Quadrants in pattern order: 1 upper left, 2 upper right, 4 lower left, 8 lower right.
    for parts, code in enumerate(QUADRANTS):
        table.setdefault(code, (2, 2, parts, "fill"))
    # Sextants (U+1FB00..1FB3B): every pattern of 2 x 3 parts but the space's and the blocks'.
    end = run_of_patterns(table, 0x1FB00, 2, 3, list(range(6)),
                          {0: 0x20, 0b010101: 0x258C, 0b101010: 0x2590, 0b111111: 0x2588})
    assert end == 0x1FB3C, hex(end)
    # Octants (U+1CD00..1CDE5): parts 1 2 / 3 4 / 5 6 / 7 8 as text is read. The 26 patterns
    # older characters draw keep them: the quadrants (each quadrant two octants high), four
    # quarter blocks, and six characters of two or one parts.
    older = {}
    for bits, code in enumerate(QUADRANTS):
        parts = 0
        for bit, pair in ((1, "13"), (2, "24"), (4, "57"), (8, "68")):
            if bits & bit:
                parts |= parts_of(pair)
        older[parts] = code
    older.update({
        parts_of("12"): 0x1FB82, parts_of("78"): 0x2582,
        parts_of("123456"): 0x1FB85, parts_of("345678"): 0x2586,
        parts_of("1"): 0x1CEA8, parts_of("2"): 0x1CEAB, parts_of("7"): 0x1CEA3,
        parts_of("8"): 0x1CEA0, parts_of("35"): 0x1FBE6, parts_of("46"): 0x1FBE7,
    })
    assert len(older) == 26
    end = run_of_patterns(table, 0x1CD00, 2, 4, list(range(8)), older)
    assert end == 0x1CDE6, hex(end)
    # Braille: bit k of the offset from U+2800 raises dot k + 1; dots 1 2 3 down the left
    # column, 4 5 6 down the right, 7 and 8 below them.
    run_of_patterns(table, 0x2800, 2, 4, [0, 2, 4, 1, 3, 5, 6, 7], {}, "dot")
    return table


def edges(count, low, high):
    return [low + round((high - low) * k / count) for k in range(count + 1)]


def union_outline(filled):
    """The outline of the union of filled grid squares ((column, row), row 0 on top), as closed
    loops of grid points, clockwise in font space, one per connected region: two parts of one
    glyph never meet at a seam that smoothing would show."""
    boundary = {}
    for column, row in filled:
        corners = [(column, row), (column + 1, row), (column + 1, row + 1), (column, row + 1)]
        for a, b in zip(corners, corners[1:] + corners[:1]):
            if (b, a) in boundary:
                del boundary[(b, a)]
            else:
                boundary[(a, b)] = True
    following = {}
    for a, b in sorted(boundary):
        following.setdefault(a, []).append(b)
    loops = []
    while following:
        start = min(following)
        loop, point = [start], start
        while True:
            after = following[point].pop()
            if not following[point]:
                del following[point]
            if after == start:
                break
            loop.append(after)
            point = after
        # Keep only the corners.
        loops.append([p for i, p in enumerate(loop)
                      if not (loop[i - 1][0] == p[0] == loop[(i + 1) % len(loop)][0]
                              or loop[i - 1][1] == p[1] == loop[(i + 1) % len(loop)][1])])
    return loops


def glyph(columns, rows, parts, stroke):
    xs = edges(columns, 0, ADVANCE)
    ys = edges(rows, ASCENT, -DESCENT)  # top to bottom
    pen = TTGlyphPen(None)
    inked = [k for k in range(columns * rows) if parts >> k & 1]
    if stroke == "dot":
        for k in inked:
            column, row = k % columns, k // columns
            cx, cy = (xs[column] + xs[column + 1]) / 2, (ys[row] + ys[row + 1]) / 2
            radius = DOT_RADIUS * (xs[column + 1] - xs[column])
            points = [(round(cx + radius * math.cos(-2 * math.pi * i / DOT_SIDES)),
                       round(cy + radius * math.sin(-2 * math.pi * i / DOT_SIDES)))
                      for i in range(DOT_SIDES)]
            pen.moveTo(points[0])
            for p in points[1:]:
                pen.lineTo(p)
            pen.closePath()
        return pen.glyph()
    for loop in union_outline({(k % columns, k // columns) for k in inked}):
        points = [(xs[c], ys[r]) for c, r in loop]
        pen.moveTo(points[0])
        for p in points[1:]:
            pen.lineTo(p)
        pen.closePath()
    return pen.glyph()


def build():
    table = shapes()
    names = {code: "u%04X" % code for code in table}
    order = [".notdef"] + [names[code] for code in sorted(table)]
    builder = FontBuilder(UNITS_PER_EM, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap(names)
    glyphs = {".notdef": TTGlyphPen(None).glyph()}
    for code, shape in table.items():
        glyphs[names[code]] = glyph(*shape)
    builder.setupGlyf(glyphs)
    # The left side bearing must be the glyph's own left edge: a rasteriser places the outline
    # by it, and a right half with a bearing of 0 would be drawn on the left.
    glyf = builder.font["glyf"]
    bearings = {}
    for name in order:
        outline = glyf[name]
        outline.recalcBounds(glyf)
        bearings[name] = getattr(outline, "xMin", 0)
    builder.setupHorizontalMetrics({name: (ADVANCE, bearings[name]) for name in order})
    builder.setupHorizontalHeader(ascent=ASCENT, descent=-DESCENT, lineGap=0)
    builder.setupNameTable({"familyName": "Tessaro Cells", "styleName": "Regular"})
    # fsSelection: REGULAR and USE_TYPO_METRICS; fsType 0: installable, any page may carry it.
    builder.setupOS2(sTypoAscender=ASCENT, sTypoDescender=-DESCENT, sTypoLineGap=0,
                     usWinAscent=ASCENT, usWinDescent=DESCENT, fsType=0,
                     fsSelection=0x40 | 0x80, xAvgCharWidth=ADVANCE, version=4)
    builder.setupPost(isFixedPitch=1)
    head = builder.font["head"]
    head.flags &= ~(1 << 3)  # sizes need not be whole pixels per em
    head.created = head.modified = FIXED_TIME
    return builder.font


def cpp_source(data):
    lines = ["// Written by scripts/make-cell-font.py at build time: the cell font's bytes.",
             '#include "engine/fonts/CellFont.h"', "", "namespace tessaro::fonts {",
             "namespace {", "const std::uint8_t kCellFont[] = {"]
    for i in range(0, len(data), 16):
        lines.append("    " + ", ".join("0x%02x" % b for b in data[i:i + 16]) + ",")
    lines += ["};", "}  // namespace", "",
              "std::span<const std::uint8_t> CellFontBytes() {", "    return kCellFont;", "}",
              "", "}  // namespace tessaro::fonts", ""]
    return "\n".join(lines)


def main(argv):
    if len(argv) not in (2, 4) or (len(argv) == 4 and argv[2] != "--cpp"):
        print("usage: make-cell-font.py OUT.ttf [--cpp OUT.cpp]", file=sys.stderr)
        return 2
    font = build()
    font.save(argv[1], reorderTables=True)
    if len(argv) == 4:
        with open(argv[1], "rb") as f:
            data = f.read()
        with open(argv[3], "w", encoding="ascii") as f:
            f.write(cpp_source(data))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
