#!/usr/bin/env python3
"""A page the converter writes shows its picture in a browser: converted, photographed in
headless Chromium and cut to its character area, it must look like the picture.

    page-shows-picture.py TESSARO_CONVERT SCRIPTS_DIR

A correctness check, not a quality target (bench/quality measures quality): a page whose lines
do not tile, whose colours go astray, or which shows nothing, scores far below the threshold.
The page must also resemble its own picture clearly better than the picture upside down, so a
blank page, or one that looks like any picture alike, does not pass either. Exits 77 (skipped)
when Chromium is not installed.

Whether a styled page keeps the picture's proportions and tiles, whatever fonts the machine has,
is held by page-in-browsers.py: the seed's page names the machine's fonts, so its proportions
follow whichever monospace font fontconfig picks."""
import os
import subprocess
import sys
import tempfile
from dataclasses import dataclass

import numpy as np
from PIL import Image

sys.path.insert(0, sys.argv[2])
from page_render import PageRenderer, chromium  # noqa: E402
from picture_score import reference, ssim  # noqa: E402

SKIPPED = 77
COLUMNS, ROWS = 60, 20


@dataclass
class Case:
    name: str
    options: list
    background: int  # grey level of the picture's background
    least_ssim: float
    least_margin: float  # over the same page against the picture upside down


CASES = [
    # The seed's page draws each pixel as a letter on white, dense where the picture is dark;
    # only dark shapes on white read as a picture in it.
    Case("the seed's page", ["-m", "ascii"], 255, 0.5, 0.115),
    # Block symbols in two colours fill their cells, so on a grey that is not the page's white
    # a gap between lines or cells shows as a stripe and costs far more than this margin.
    Case("a page of block symbols", ["--symbols", "block"], 200, 0.8, 0.2),
]


def picture(background):
    """120x80 pixels of broad shapes a character picture can show: a dark disk high on the left
    and a dark red bar low on the right, on a flat grey."""
    y, x = np.mgrid[0:80, 0:120]
    rgb = np.full((80, 120, 3), background, np.uint8)
    rgb[(x - 35) ** 2 + (y - 28) ** 2 < 20 ** 2] = (20, 20, 60)
    rgb[(y >= 50) & (y < 70) & (x >= 70) & (x < 110)] = (150, 20, 20)
    return Image.fromarray(rgb)


def check(case, convert, pages, work):
    """Prints the case's scores; returns whether it passes."""
    source, page = os.path.join(work, "picture.png"), os.path.join(work, "page.html")
    image = picture(case.background)
    image.save(source)
    # Symbols are written in UTF-8, which the converter takes from the locale.
    subprocess.run([convert, "-q", "-f", "html", *case.options, "-w", str(COLUMNS),
                    "--cell-aspect", str(ROWS / (COLUMNS * image.height / image.width)),
                    "-o", page, source], check=True, env=dict(os.environ, LC_ALL="C.UTF-8"))
    shown, box = pages.render(page, (1200, 800))
    size = (shown.shape[1], shown.shape[0])
    score = ssim(shown, reference(image, size))
    upside_down = ssim(shown, reference(image.transpose(Image.FLIP_TOP_BOTTOM), size))
    passed = score >= case.least_ssim and score - upside_down >= case.least_margin
    print(f"{'ok' if passed else 'FAIL'}: {case.name}: character area {box}, SSIM {score:.3f} "
          f"(at least {case.least_ssim}), against the picture upside down {upside_down:.3f} "
          f"(at least {case.least_margin} less)")
    return passed


def main():
    convert = sys.argv[1]
    if not chromium():
        print("Chromium is not installed; skipped")
        return SKIPPED
    with tempfile.TemporaryDirectory(prefix="page-shows-picture-") as work:
        with PageRenderer() as pages:
            passed = [check(case, convert, pages, work) for case in CASES]
    return 0 if all(passed) else 1


if __name__ == "__main__":
    sys.exit(main())
