#!/usr/bin/env python3
"""Writes ruler.ttf beside this script: a monospace font of rectangles whose edges fall on known
pixels once its advance is scaled to 24 px, for the tests of how the ascii symbols are measured.

    make-ruler-font.py

1000 units per em and an advance of 550, so that the advance is 24 px at 43.64 px per em: a
size no whole number of pixels per em gives (44 draws every edge 0.8 % further out). 275 units
are then 12 px, half the advance and a quarter of a page cell's height drawn three times as
large (24 x 48 px, baseline 36 px below the top). Glyphs:
  '#'  the whole cell: 0..550 across, -275..825 up (12 px below the baseline, 36 above)
  '.'  the lower left quarter above the baseline: 0..275, 0..275
  '_'  the whole width below the baseline: 0..550, -275..0
  '^'  the right half from 12 px below the cell's top to 12 px above it: 275..550, 550..1100
  'T'  the whole cell and as much again on every side: -550..1100, -550..1375
Every other character has no outline. The output is the same for the same script.
"""
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

UNITS_PER_EM = 1000
ADVANCE = 550
ASCENT = 825
DESCENT = 275
FIXED_TIME = 3786825600  # 2024-01-01, in seconds since 1904

RECTANGLES = {
    "#": (0, -275, 550, 825),
    ".": (0, 0, 275, 275),
    "_": (0, -275, 550, 0),
    "^": (275, 550, 550, 1100),
    "T": (-550, -550, 1100, 1375),
}


def rectangle(left, bottom, right, top):
    pen = TTGlyphPen(None)
    # Clockwise, as TrueType fills.
    pen.moveTo((left, bottom))
    pen.lineTo((left, top))
    pen.lineTo((right, top))
    pen.lineTo((right, bottom))
    pen.closePath()
    return pen.glyph()


def build():
    codes = list(range(0x20, 0x7F))
    names = {code: "c%02X" % code for code in codes}
    order = [".notdef"] + [names[code] for code in codes]
    builder = FontBuilder(UNITS_PER_EM, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap(names)
    glyphs = {name: TTGlyphPen(None).glyph() for name in order}
    for char, box in RECTANGLES.items():
        glyphs[names[ord(char)]] = rectangle(*box)
    builder.setupGlyf(glyphs)
    glyf = builder.font["glyf"]
    metrics = {}
    for name in order:
        glyf[name].recalcBounds(glyf)
        metrics[name] = (ADVANCE, getattr(glyf[name], "xMin", 0))
    builder.setupHorizontalMetrics(metrics)
    builder.setupHorizontalHeader(ascent=ASCENT, descent=-DESCENT, lineGap=0)
    builder.setupNameTable({"familyName": "Tessaro Ruler", "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=ASCENT, sTypoDescender=-DESCENT, sTypoLineGap=0,
                     usWinAscent=ASCENT, usWinDescent=DESCENT, fsType=0,
                     fsSelection=0x40 | 0x80, xAvgCharWidth=ADVANCE, version=4)
    builder.setupPost(isFixedPitch=1)
    head = builder.font["head"]
    head.flags &= ~(1 << 3)
    head.created = head.modified = FIXED_TIME
    return builder.font


if __name__ == "__main__":
    build().save(os.path.join(os.path.dirname(os.path.abspath(__file__)), "ruler.ttf"))
    sys.exit(0)
