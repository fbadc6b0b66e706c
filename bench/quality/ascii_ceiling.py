#!/usr/bin/env python3
"""How high SSIM can go when every cell is one printable ASCII glyph in two colours, as a
terminal draws it: the bound of the ASCII class, from the photos alone.

    /usr/bin/python3 bench/quality/ascii_ceiling.py [--columns 80,160] [--candidates 3]   # 2 min

Every cell of the 8x16 px drawing tries all 95 glyphs from the space to the tilde, each with
the very coverage scripts/terminal_render.py draws it with (DejaVu Sans Mono, anti-aliased,
clipped to the cell), takes the two colours that fit the cell's luminance best for that glyph
(pixel = background + (foreground - background) * coverage, least squares within 0..255) and
keeps the glyph with the least squared error. Three drawings come of it:

- full: glyph and colours chosen on all 128 pixels of the cell. No choice of glyphs and colours
  draws a cell with less squared error of luminance, so SSIM can go above it only by a choice
  that is worse by squared error.
- 8x12: the same choice made on 8x12 box means of the cell and of the coverage (the sub-samples
  Tessaro's matcher sees), then drawn at full resolution: what a matcher that fits exactly on
  that grid can reach.
- SSIM-aware: among each cell's three glyphs of least squared error (each in its own best
  colours), the one that gives the windows of SSIM touching the cell the highest sum, chosen in
  four passes of cells two apart, whose windows share neither a window nor a changed pixel.

Scores are taken as ceiling.py takes them: SSIM of luminance, data range 2, against the photo
resized with Lanczos.
"""
import argparse
import os
import sys
import tempfile

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))
sys.path.insert(0, HERE)

from ceiling import CELL, LUMA  # noqa: E402
from photos import PHOTOS, prepare, rows_for  # noqa: E402
from picture_score import WINDOW, reference, ssim, ssim_index  # noqa: E402
from quality import SSIM_RANGE  # noqa: E402
from terminal_render import GlyphMasks, Terminal  # noqa: E402

ASCII = [chr(c) for c in range(0x20, 0x7F)]
SUBSAMPLES = (8, 12)  # Tessaro's grid of sub-samples per cell: columns, rows
CANDIDATES = 3


def ascii_coverage():
    """Every printable ASCII glyph's coverage as the benchmark's renderer draws it:
    (glyphs, cell height, cell width), 0 to 1."""
    terminal = Terminal()
    if (terminal.cell_width, terminal.cell_height) != CELL:
        raise SystemExit(f"the renderer's cell is not {CELL[0]}x{CELL[1]} px")
    masks = GlyphMasks(terminal)
    return np.stack([masks.get(c) for c in ASCII]).astype(np.float64)


def area_weights(pixels, samples):
    """A (samples, pixels) matrix that takes the area-weighted mean of each of `samples` equal
    boxes along an axis of `pixels` pixels (16 rows into 12 boxes of 4/3 px each)."""
    edges = np.arange(samples + 1) * pixels / samples
    left, right = edges[:-1, None], edges[1:, None]
    start = np.arange(pixels)[None, :]
    overlap = np.clip(np.minimum(right, start + 1) - np.maximum(left, start), 0, None)
    return overlap / overlap.sum(1, keepdims=True)


def subsampled(cells):
    """Cells (..., 16, 8) as their box means on Tessaro's grid, (..., 12, 8)."""
    rows = area_weights(CELL[1], SUBSAMPLES[1])
    columns = area_weights(CELL[0], SUBSAMPLES[0])
    return np.einsum("yp,...pq,xq->...yx", rows, cells, columns)


def cells_of(luma):
    """The drawing's luminance as (rows, columns, 16, 8) cells."""
    rows, columns = luma.shape[0] // CELL[1], luma.shape[1] // CELL[0]
    return luma.reshape(rows, CELL[1], columns, CELL[0]).transpose(0, 2, 1, 3)


def fit(cells, coverage):
    """For every cell (n, samples) and glyph (g, samples): the background and foreground of
    least squared error within 0..255, and that error; each (n, g).

    The error is a convex quadratic in the two colours, so its least on the square 0..255 is
    either the free least (when inside) or on an edge, where the one colour left free is best
    clamped: the least of those five candidates is exact. A glyph with no ink (the space) has
    no free least; its edges still find the best flat colour."""
    m = coverage
    n = cells.shape[1]
    s_m, s_mm = m.sum(1), (m * m).sum(1)
    aa, ac, cc = n - 2 * s_m + s_mm, s_m - s_mm, s_mm  # sums of (1-m)², (1-m)m, m²
    s_y = cells.sum(1, keepdims=True)
    s_yy = (cells * cells).sum(1, keepdims=True)
    cy = cells @ m.T  # sum of m·y
    ay = s_y - cy  # sum of (1-m)·y

    def error(b, f):
        return s_yy - 2 * (b * ay + f * cy) + b * b * aa + 2 * b * f * ac + f * f * cc

    det = aa * cc - ac * ac
    safe = np.where(det > 1e-9, det, 1)
    free_b, free_f = (ay * cc - cy * ac) / safe, (cy * aa - ay * ac) / safe
    inside = (det > 1e-9) & (free_b >= 0) & (free_b <= 255) & (free_f >= 0) & (free_f <= 255)
    best_b, best_f = np.where(inside, free_b, 0.0), np.where(inside, free_f, 0.0)
    best = np.where(inside, error(best_b, best_f), np.inf)
    for edge in (0.0, 255.0):
        f = np.clip((cy - edge * ac) / np.where(cc > 0, cc, 1), 0, 255) * (cc > 0)
        b = np.clip((ay - edge * ac) / np.where(aa > 0, aa, 1), 0, 255) * (aa > 0)
        for cand_b, cand_f in ((np.full_like(f, edge), f), (b, np.full_like(b, edge))):
            e = error(cand_b, cand_f)
            better = e < best
            best = np.where(better, e, best)
            best_b, best_f = np.where(better, cand_b, best_b), np.where(better, cand_f, best_f)
    return best_b, best_f, best


def draw(glyph, background, foreground, coverage, shape):
    """Cells of glyph indices and colours (rows, columns) drawn as a grey RGB picture, rounded
    as the renderer rounds."""
    mask = coverage[glyph]  # rows, columns, 16, 8
    pixels = background[..., None, None] + mask * (foreground - background)[..., None, None]
    grey = np.clip(pixels.transpose(0, 2, 1, 3).reshape(shape) + 0.5, 0, 255).astype(np.uint8)
    return np.stack([grey] * 3, -1)


def choose(b, f, error, shape, k=1):
    """The k glyphs of least error per cell, best first, with their colours, each (rows,
    columns, k)."""
    order = np.argsort(error, axis=1)[:, :k]
    pick = lambda a: np.take_along_axis(a, order, 1).reshape(*shape, k)  # noqa: E731
    return order.reshape(*shape, k), pick(b), pick(f)


def ssim_map(a, b):
    """SSIM index of two luminance pictures (0..255, same size) at every whole window, as the
    benchmark's SSIM averages it."""
    return ssim_index(a / 255, b / 255, SSIM_RANGE)


def window_sums_per_cell(index, cells):
    """The sum of the SSIM index over the windows that touch each cell: windows starting up to
    WINDOW - 1 pixels before the cell and anywhere in it. Returns (rows, columns)."""
    rows, columns = cells
    pad = WINDOW - 1
    full = np.zeros((rows * CELL[1] + pad, columns * CELL[0] + pad))
    full[:index.shape[0], :index.shape[1]] = index
    full = np.pad(full, ((pad, 0), (pad, 0)))  # window starts before the picture
    table = np.pad(full, ((1, 0), (1, 0))).cumsum(0).cumsum(1)
    y0 = np.arange(rows) * CELL[1]
    x0 = np.arange(columns) * CELL[0]
    y1, x1 = y0 + CELL[1] + pad, x0 + CELL[0] + pad
    return (table[y1][:, x1] - table[y0][:, x1] - table[y1][:, x0] + table[y0][:, x0])


def ssim_aware(luma, glyphs, backs, fores, coverage):
    """Among each cell's candidates (rows, columns, k), the one whose windows score best,
    starting from the first. Cells two apart each way share no window of SSIM (a cell is at
    least as large as a window), so each quarter of the cells is chosen at once."""
    shape = glyphs.shape[:2]
    current = np.zeros(shape, np.int64)
    pick = lambda a, c: np.take_along_axis(a, c[..., None], 2)[..., 0]  # noqa: E731
    for parity in ((0, 0), (0, 1), (1, 0), (1, 1)):
        part = np.zeros(shape, bool)
        part[parity[0]::2, parity[1]::2] = True
        sums = []
        for k in range(glyphs.shape[2]):
            trial = np.where(part, k, current)
            picture = draw(pick(glyphs, trial), pick(backs, trial), pick(fores, trial),
                           coverage, luma.shape)[..., 0]
            sums.append(window_sums_per_cell(ssim_map(picture.astype(np.float64), luma), shape))
        current = np.where(part, np.argmax(np.stack(sums), 0), current)
    return pick(glyphs, current), pick(backs, current), pick(fores, current)


def drawings(luma, coverage, candidates=CANDIDATES):
    """The three drawings of one photo's luminance: name -> grey RGB picture."""
    cells = cells_of(luma)
    shape = cells.shape[:2]
    flat = cells.reshape(-1, CELL[0] * CELL[1])
    glyph_rows = coverage.reshape(len(coverage), -1)
    result = {}

    b, f, error = fit(flat, glyph_rows)
    top, backs, fores = choose(b, f, error, shape, candidates)
    result["full"] = draw(top[..., 0], backs[..., 0], fores[..., 0], coverage, luma.shape)
    chosen = ssim_aware(luma, top, backs, fores, coverage)
    result["SSIM-aware"] = draw(*chosen, coverage, luma.shape)

    coarse = subsampled(cells).reshape(len(flat), -1)
    b, f, error = fit(coarse, subsampled(coverage).reshape(len(coverage), -1))
    glyph, back, fore = choose(b, f, error, shape)
    result["8x12"] = draw(glyph[..., 0], back[..., 0], fore[..., 0], coverage, luma.shape)
    return result


KINDS = [("full", "glyph and colours of least squared error on every pixel"),
         ("8x12", "the same choice on 8x12 box means (Tessaro's sub-samples)"),
         ("SSIM-aware", "the best SSIM among each cell's 3 glyphs of least squared error")]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--columns", default="80,160")
    parser.add_argument("--verbose", action="store_true", help="print each photo's scores")
    parser.add_argument("--candidates", type=int, default=CANDIDATES, choices=range(1, 96),
                        metavar="1..95", help="glyphs per cell the SSIM-aware choice tries "
                        f"(default {CANDIDATES}; 95 takes about 30 times as long)")
    args = parser.parse_args()
    coverage = ascii_coverage()
    work = tempfile.mkdtemp(prefix="ascii-ceiling-")
    for columns in (int(c) for c in args.columns.split(",")):
        scores = {}
        for photo in PHOTOS:
            if not os.path.exists(photo.path):
                print(f"{photo.name}: {photo.path} is missing ({photo.package})", file=sys.stderr)
                continue
            _, image = prepare(photo, work)
            rows = rows_for(image.size, columns)
            photo_pixels = np.asarray(reference(image, (columns * CELL[0], rows * CELL[1])))
            luma = photo_pixels.astype(np.float64) @ LUMA
            for kind, picture in drawings(luma, coverage, args.candidates).items():
                score = ssim(picture, photo_pixels, SSIM_RANGE)
                scores.setdefault(kind, []).append(score)
                if args.verbose:
                    print(f"{columns} {photo.name:10} {kind:10} {score:.4f}")
        count = len(scores.get("full", []))
        print(f"\n{columns} columns, mean SSIM over {count} photos")
        print("| ASCII drawing | mean SSIM |")
        print("|---|---|")
        for kind, text in KINDS:
            text = text.replace(" 3 ", f" {args.candidates} ")
            print(f"| {kind}: {text} | {np.mean(scores[kind]):.3f} |")


if __name__ == "__main__":
    np.seterr(all="ignore")
    main()
