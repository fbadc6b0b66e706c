#!/usr/bin/env python3
"""Checks that the ASCII bound (ascii_ceiling.py) is a bound: its fit of two colours finds the
least squared error within 0..255, its box means keep a cell's mean, and its SSIM-aware choice
scores every window as picture_score does and never lowers the score it starts from.

    /usr/bin/python3 bench/quality/ascii_ceiling_test.py

Needs numpy, PIL and DejaVu Sans Mono (the renderer's font), not the photos. Exits 1 on a fault.
"""
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))
sys.path.insert(0, HERE)

from ascii_ceiling import (ASCII, CELL, SSIM_RANGE, ascii_coverage, cells_of,  # noqa: E402
                           choose, draw, fit, ssim_aware, ssim_map, subsampled,
                           window_sums_per_cell)
from picture_score import ssim  # noqa: E402

RNG = np.random.default_rng(7)
COVERAGE = ascii_coverage()
GLYPHS = COVERAGE.reshape(len(ASCII), -1)
PIXELS = CELL[0] * CELL[1]


def grid_least(cell, mask):
    """The least squared error over every pair of whole colours 0..255, by brute force."""
    levels = np.arange(256.0)
    best = np.inf
    for b in levels:
        drawn = b + (levels[:, None] - b) * mask[None, :]
        best = min(best, ((drawn - cell) ** 2).sum(1).min())
    return best


def cells_to_fit():
    """Cells whose best colours lie inside the range, past either end, or are one flat tone,
    and a glyph drawn exactly."""
    inked = GLYPHS[ASCII.index("W")]
    return {
        "noise": RNG.uniform(0, 255, PIXELS),
        "flat with noise": 90 + RNG.normal(0, 30, PIXELS),
        "brighter than white": inked * 500 - 100 + RNG.normal(0, 5, PIXELS),
        "darker than black": 300 - inked * 600 + RNG.normal(0, 5, PIXELS),
        "one tone": np.full(PIXELS, 37.0),
        "a glyph drawn": 40 + inked * 160,
    }


def check_fit():
    """The fit's error is the error of the colours it returns, they lie in 0..255, and no pair
    of whole colours does better."""
    faults = []
    glyphs = [ASCII.index(c) for c in " .:|/@W#_"]
    for name, cell in cells_to_fit().items():
        b, f, error = fit(cell[None, :], GLYPHS[glyphs])
        for k, g in enumerate(glyphs):
            mask = GLYPHS[g]
            drawn = b[0, k] + (f[0, k] - b[0, k]) * mask
            direct = ((drawn - cell) ** 2).sum()
            least = grid_least(cell, mask)
            if not (0 <= b[0, k] <= 255 and 0 <= f[0, k] <= 255):
                faults.append(f"{name}, {ASCII[g]!r}: colours {b[0, k]:.1f}, {f[0, k]:.1f}")
            if abs(direct - error[0, k]) > 1e-6 * max(1.0, direct):
                faults.append(f"{name}, {ASCII[g]!r}: error {error[0, k]:.3f} for {direct:.3f}")
            if error[0, k] > least + 1e-6 * max(1.0, least):
                faults.append(f"{name}, {ASCII[g]!r}: error {error[0, k]:.3f} above {least:.3f}")
    return faults


def check_exact_glyph():
    """A cell drawn with a glyph is found again with no error."""
    faults = []
    for char in "W@g_":
        cell = 40 + GLYPHS[ASCII.index(char)] * 160
        b, f, error = fit(cell[None, :], GLYPHS)
        glyph, _, _ = choose(b, f, error, (1, 1))
        if error[0, glyph[0, 0, 0]] > 1e-6:
            faults.append(f"{char!r} drawn is matched with error {error[0, glyph[0, 0, 0]]:.3g}")
    return faults


def check_box_means():
    """Twelve equal boxes over sixteen rows keep the cell's mean, and a flat cell stays flat."""
    faults = []
    cell = RNG.uniform(0, 255, (CELL[1], CELL[0]))
    if abs(subsampled(cell).mean() - cell.mean()) > 1e-9:
        faults.append("box means change the cell's mean")
    if np.ptp(subsampled(np.full((CELL[1], CELL[0]), 9.0))) > 1e-12:
        faults.append("box means of a flat cell are not flat")
    return faults


def small_picture():
    """A picture of 6 x 4 cells with edges and flat parts, as luminance and grey RGB."""
    rows, columns = 4, 6
    y, x = np.mgrid[0:rows * CELL[1], 0:columns * CELL[0]]
    luma = np.where(x + 2 * y < 90, 30.0, 210.0) + RNG.normal(0, 12, x.shape)
    luma[:, columns * CELL[0] // 2:] = np.clip(luma[:, columns * CELL[0] // 2:] * 0.3 + 100, 0, 255)
    rgb = np.stack([np.clip(luma + 0.5, 0, 255).astype(np.uint8)] * 3, -1)
    return luma, rgb


def check_windows():
    """The SSIM map averages to picture_score's SSIM, and each cell's sum counts exactly the
    windows that touch the cell."""
    faults = []
    luma, rgb = small_picture()
    other = np.clip(luma[::-1] + 0.5, 0, 255).astype(np.uint8)
    index = ssim_map(other.astype(np.float64), rgb[..., 0].astype(np.float64))
    if abs(index.mean() - ssim(np.stack([other] * 3, -1), rgb, SSIM_RANGE)) > 1e-12:
        faults.append("the SSIM map does not average to the benchmark's SSIM")
    shape = cells_of(luma).shape[:2]
    sums = window_sums_per_cell(index, shape)
    for r in range(shape[0]):
        for c in range(shape[1]):
            y0, x0 = max(0, r * CELL[1] - 6), max(0, c * CELL[0] - 6)
            expected = index[y0:(r + 1) * CELL[1], x0:(c + 1) * CELL[0]].sum()
            if abs(sums[r, c] - expected) > 1e-9:
                faults.append(f"cell ({r}, {c}) sums {sums[r, c]:.4f}, not {expected:.4f}")
    return faults


def check_ssim_aware():
    """Choosing among the three best glyphs by SSIM never scores below the best by squared
    error, which it starts from."""
    luma, rgb = small_picture()
    cells = cells_of(luma)
    shape = cells.shape[:2]
    b, f, error = fit(cells.reshape(-1, PIXELS), GLYPHS)
    top, backs, fores = choose(b, f, error, shape, 3)
    first = ssim(draw(top[..., 0], backs[..., 0], fores[..., 0], COVERAGE, luma.shape), rgb,
                 SSIM_RANGE)
    chosen = ssim(draw(*ssim_aware(luma, top, backs, fores, COVERAGE), COVERAGE, luma.shape),
                  rgb, SSIM_RANGE)
    return [] if chosen >= first - 1e-12 else [f"SSIM-aware {chosen:.4f} below {first:.4f}"]


CHECKS = [check_fit, check_exact_glyph, check_box_means, check_windows, check_ssim_aware]


def main():
    np.seterr(all="ignore")
    faults = [fault for check in CHECKS for fault in check()]
    for fault in faults:
        print(fault)
    print("ascii_ceiling checks passed" if not faults else f"{len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
