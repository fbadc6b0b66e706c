#!/usr/bin/env python3
"""How well each tool's character picture shows the photo: Tessaro's settings beside chafa, jp2a
and img2txt, on the same grids, drawn by one renderer and scored against the photo.

    bench/quality/quality.py --convert build/release/src/cli/tessaro-convert
        [--columns 80,160] [--only TEXT] [--verbose] [--keep DIR] [--results FILE]

Run it through bench/quality/run.sh, which installs what it needs and builds the converter.
bench/quality/README.md says what is drawn and scored, and how.
"""
import argparse
import os
import sys
import tempfile

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))
sys.path.insert(0, HERE)

from page_render import PageRenderer, chromium  # noqa: E402
from photos import PHOTOS, jpeg_of, prepare, rows_for  # noqa: E402
from picture_score import blurred_lab, mean_delta_e00, reference, ssim  # noqa: E402
from report import Results, write_report  # noqa: E402
from settings import PEERS, TESSARO, Runner  # noqa: E402
from terminal_render import Terminal, cells, draw_cells, grid_size  # noqa: E402

# A dark terminal: black behind light grey, 8x16 px cells, DejaVu Sans Mono at 13 px.
TERMINAL = Terminal()
# The targets were set on SSIM as scikit-image 0.19 (Debian 12's) computes it for pictures of
# floats when no data range is given: the float type's range, -1 to 1. The scores keep that
# scale so that they compare with the targets; --ssim-range 1 gives the textbook form.
SSIM_RANGE = 2.0


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--convert", required=True, help="the tessaro-convert to measure")
    parser.add_argument("--columns", default="80,160", help="grid widths, comma-separated")
    parser.add_argument("--only", action="append", default=[],
                        help="measure only settings whose name contains TEXT (repeatable)")
    parser.add_argument("--verbose", action="store_true", help="also the scores of each photo")
    parser.add_argument("--keep", metavar="DIR", help="keep every document and drawing in DIR")
    parser.add_argument("--results", metavar="FILE", help="also write the tables to FILE")
    parser.add_argument("--ssim-range", type=float, default=SSIM_RANGE,
                        help=f"data range of the SSIM (default {SSIM_RANGE:g}, the targets' scale)")
    return parser.parse_args()


class Drawer:
    """Draws a document as a reader sees it: text as the terminal shows it, pages through
    Chromium (started at the first page)."""

    def __init__(self):
        self.pages = None

    def close(self):
        if self.pages:
            self.pages.close()

    def draw(self, path, page, columns, rows):
        """The drawing as RGB, the size of one cell in pixels, and a note if the document's
        grid is not columns x rows."""
        if page:
            if self.pages is None:
                self.pages = PageRenderer()
            window = (max(1600, columns * 24 + 100), max(1600, rows * 48 + 100))
            pixels, _ = self.pages.render(path, window)
            cell = (pixels.shape[1] / columns, pixels.shape[0] / rows)
            return pixels, cell, None
        text = open(path, encoding="utf-8", errors="replace").read()
        drawn = list(cells(text, TERMINAL))
        grid = grid_size(drawn)
        note = None if grid == (columns, rows) else f"drew {grid[0]}x{grid[1]} cells"
        pixels = draw_cells(drawn, TERMINAL, columns, rows)
        return pixels, (TERMINAL.cell_width, TERMINAL.cell_height), note


class Bench:
    """Runs every setting on every photo and grid, and scores each drawing."""

    def __init__(self, settings, runner, widths, folder, keep_drawings, ssim_range):
        self.settings, self.runner, self.ssim_range = settings, runner, ssim_range
        self.folder, self.keep_drawings = folder, keep_drawings
        self.results = Results(widths, [p.name for p in PHOTOS])
        self.drawer = Drawer()
        self.references = {}

    def run(self):
        try:
            for photo in PHOTOS:
                if not os.path.exists(photo.path):
                    self.results.note(f"photo {photo.name}: {photo.path} is missing "
                                      f"(Debian package {photo.package})")
                    continue
                path, image = prepare(photo, self.folder)
                self.references.clear()
                for columns in self.results.widths:
                    rows = rows_for(image.size, columns)
                    print(f"{photo.name} at {columns}x{rows} ...", file=sys.stderr)
                    for setting in self.settings:
                        self.score(setting, photo.name, path, image, (columns, rows))
        finally:
            self.drawer.close()
        return self.results

    def score(self, setting, photo, path, image, grid):
        columns, rows = grid
        where = f"{setting.name}, {photo} at {columns}"
        stem = os.path.join(self.folder, f"{photo}-{columns}-{setting.name}".replace(" ", "_")
                            .replace("/", "_").replace(",", "+"))
        try:
            document = self.runner.run(setting, jpeg_of(path) if setting.jpeg else path,
                                       columns, rows, stem)
            pixels, cell, note = self.drawer.draw(document, setting.page, columns, rows)
        except Exception as error:  # one failing tool must not stop the others
            self.results.note(f"{where}: failed: {error}")
            return
        if note:
            self.results.note(f"{where}: {note}")
        if self.keep_drawings:
            Image.fromarray(pixels).save(stem + ".png")
        photo_pixels, photo_lab = self.reference(image, pixels.shape, cell)
        self.results.add(setting, photo, columns, ssim(pixels, photo_pixels, self.ssim_range),
                         mean_delta_e00(blurred_lab(pixels, cell), photo_lab))

    def reference(self, image, shape, cell):
        """The photo at the drawing's size, and blurred in CIELAB: the same for many drawings."""
        key = (shape, cell)
        if key not in self.references:
            pixels = reference(image, (shape[1], shape[0]))
            self.references[key] = pixels, blurred_lab(pixels, cell)
        return self.references[key]


def main():
    args = parse_arguments()
    widths = [int(w) for w in args.columns.split(",")]
    runner = Runner(args.convert)
    settings, skipped = [], []
    for setting in TESSARO + PEERS:
        if args.only and not any(o in setting.name for o in args.only):
            continue
        why = runner.missing(setting)
        if why is None and setting.page and not chromium():
            why = "Chromium is not installed"
        (skipped.append(f"{setting.name}: skipped, {why}") if why else settings.append(setting))
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="quality-") as work:
        results = Bench(settings, runner, widths, args.keep or work, bool(args.keep),
                        args.ssim_range).run()
    for note in skipped:
        results.note(note)
    text = write_report(results, args.ssim_range, verbose=args.verbose)
    print(text)
    if args.results:
        with open(args.results, "w") as f:
            f.write(text)


if __name__ == "__main__":
    np.seterr(all="ignore")
    main()
