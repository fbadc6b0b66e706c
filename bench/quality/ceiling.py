#!/usr/bin/env python3
"""How high SSIM can go when every cell is drawn in two colours: upper bounds for the symbol
classes, computed from the photos alone, with no tool drawing anything.

    /usr/bin/python3 bench/quality/ceiling.py [--columns 80,160]

Each cell of the 8x16 px drawing is cut into a grid of equal boxes (2x4 is the finest a set of
2x4 shapes can follow; 8x16 is every pixel). Every cell then takes the best split of its boxes
into two groups, each drawn in its mean: the two-colour drawing with the least squared error of
luminance that masks of that grain allow, whatever their shape. A real set has far fewer shapes
than all 2^(boxes) splits, so it stays below the bound of its grain. The rows marked "flat" draw
each box in its own mean instead (one colour per box, as many colours as boxes): the bound of a
style that could colour every box freely. Scores are taken exactly as bench/quality scores a
drawing (SSIM of luminance, data range 2, against the photo resized with Lanczos).
"""
import argparse
import os
import sys
import tempfile

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))
sys.path.insert(0, HERE)

from photos import PHOTOS, prepare, rows_for  # noqa: E402
from picture_score import reference, ssim  # noqa: E402
from quality import SSIM_RANGE  # noqa: E402

CELL = (8, 16)
GRAINS = [(1, 1), (2, 4), (4, 4), (4, 8), (8, 8), (8, 16)]
LUMA = np.array([0.2125, 0.7154, 0.0721])


def boxes(luma, grain):
    """Each cell's box means, as (rows, columns, boxes) in reading order within the cell."""
    gx, gy = grain
    bw, bh = CELL[0] // gx, CELL[1] // gy
    rows, columns = luma.shape[0] // CELL[1], luma.shape[1] // CELL[0]
    means = luma.reshape(rows * gy, bh, columns * gx, bw).mean(axis=(1, 3))
    return means.reshape(rows, gy, columns, gx).transpose(0, 2, 1, 3).reshape(rows, columns, -1)


def two_groups(values):
    """The least-squares split of each cell's boxes into two groups: along the sorted values,
    the cut that keeps most of n1·m1² + n2·m2². Returns every box drawn in its group's mean."""
    order = np.argsort(values, axis=2)
    ranked = np.take_along_axis(values, order, 2)
    n = values.shape[2]
    sums = np.cumsum(ranked, 2)
    below = np.arange(1, n)
    low = sums[..., :-1] / below
    high = (sums[..., -1:] - sums[..., :-1]) / (n - below)
    cut = np.argmax(below * low**2 + (n - below) * high**2, axis=2)[..., None]
    rank = np.argsort(order, 2)
    return np.where(rank <= cut, np.take_along_axis(low, cut, 2), np.take_along_axis(high, cut, 2))


def drawing(values, grain, shape):
    """Box values (rows, columns, boxes) as a grey RGB picture of the drawing's size."""
    gx, gy = grain
    rows, columns = values.shape[:2]
    grid = values.reshape(rows, columns, gy, gx).transpose(0, 2, 1, 3).reshape(rows * gy, -1)
    pixels = np.repeat(np.repeat(grid, CELL[1] // gy, 0), CELL[0] // gx, 1)
    grey = np.clip(pixels + 0.5, 0, 255).astype(np.uint8)
    assert grey.shape == shape
    return np.stack([grey] * 3, -1)


def kinds_of(grain, values):
    """The drawings a grain gives: one box per cell is only flat, and every pixel its own box
    flat is the photo itself."""
    kinds = []
    if grain != (1, 1):
        kinds.append(("two colours", two_groups(values)))
    if grain != CELL:
        kinds.append(("flat", values))
    return kinds


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--columns", default="80,160")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="ceiling-")
    for columns in (int(c) for c in args.columns.split(",")):
        scores = {}
        for photo in PHOTOS:
            if not os.path.exists(photo.path):
                continue
            _, image = prepare(photo, work)
            rows = rows_for(image.size, columns)
            photo_pixels = np.asarray(reference(image, (columns * CELL[0], rows * CELL[1])))
            luma = photo_pixels.astype(np.float64) @ LUMA
            for grain in GRAINS:
                values = boxes(luma, grain)
                for kind, drawn in kinds_of(grain, values):
                    picture = drawing(drawn, grain, luma.shape)
                    scores.setdefault((grain, kind), []).append(
                        ssim(picture, photo_pixels, SSIM_RANGE))
        print(f"\n{columns} columns, mean SSIM over {len(PHOTOS)} photos")
        print("| grain | two colours per cell | one colour per box |")
        print("|---|---|---|")
        for grain in GRAINS:
            two = scores.get((grain, "two colours"))
            flat = scores.get((grain, "flat"))
            two_text = f"{np.mean(two):.3f}" if two else "–"
            flat_text = f"{np.mean(flat):.3f}" if flat else "1 (the photo)"
            print(f"| {grain[0]}x{grain[1]} | {two_text} | {flat_text} |")


if __name__ == "__main__":
    np.seterr(all="ignore")
    main()
