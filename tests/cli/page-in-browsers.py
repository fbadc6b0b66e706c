#!/usr/bin/env python3
"""A styled page shows its picture alike in Chromium and in Firefox ESR, whatever fonts the
machine has: each symbol set's page of a photo-like picture is photographed in both browsers,
once with only the fonts a fresh set-up installs and once with several more, and must

- keep the photo's shape: its character area's width to height within ASPECT_TOLERANCE of the
  photo's (the page's cells are as wide and tall as the picture was sampled for);
- tile: every pixel row of the area ends at the same x, within ROW_END_TOLERANCE (a glyph of
  another advance, from a fallback font or a rounded one, pushes its row's end);
- look like the photo about as well as the same cells drawn exactly, as a terminal with built-in
  block drawing shows them (scripts/terminal_render.py): SSIM at least that score less
  SSIM_MARGIN;
- look the same under both font configurations: a page that brings its own fonts does not
  change with the machine's.

    page-in-browsers.py TESSARO_CONVERT SCRIPTS_DIR

Fails, naming the Debian package, when a browser or one of the fonts is missing: a test that
passed for want of a browser would say nothing (scripts/install-deps.sh installs them all).
With PAGE_IN_BROWSERS_KEEP=FOLDER, a failing run leaves its pages and screenshots there."""
import os
import shutil
import subprocess
import sys
import tempfile
from dataclasses import dataclass

import numpy as np
from PIL import Image

sys.path.insert(0, sys.argv[2])
from page_render import (FirefoxRenderer, PageRenderer, character_box, chromium,  # noqa: E402
                         firefox)
from picture_score import reference, ssim  # noqa: E402
from terminal_render import Terminal, draw  # noqa: E402

COLUMNS = 80
PHOTO_SIZE = (160, 120)  # sampled at the page's cell aspect of 1/2: 80 x 30 cells, 640 x 480 px
WINDOW = (800, 600)
PAGE_BACKGROUND = (255, 255, 255)
ASPECT_TOLERANCE = 0.02
ROW_END_TOLERANCE = 1  # px
# A page's cells are drawn exactly too, so it scores as the terminal's drawing does (measured:
# equal to 0.001 for the rectangle sets in both browsers; braille's round dots 0.01 above the
# terminal's square ones). The margin leaves room for a browser's anti-aliasing to change; a page
# whose cells do not tile, bleed, or show tofu or another font's glyphs costs more.
SSIM_MARGIN = 0.01
# Letters are drawn by another rasteriser in each (FreeType in the browser, Pillow's in the
# terminal renderer), the page's a little larger (13.3 px against 13): measured 0.007 below.
TEXT_SSIM_MARGIN = 0.02
# Two screenshots look the same when this few of their pixels differ by more than a trace.
SAME_PIXEL_LEVELS = 8
SAME_MOST_DIFFERING = 0.001

# Every set of mosaic characters, and letters: the text font's glyphs must keep
# to the cell as the cell font's do.
SYMBOL_SETS = ["block", "quad", "sextant", "braille", "octant", "ascii"]


@dataclass
class FontPackage:
    package: str
    folder: str
    probe: str  # a file the package installs in that folder


FRESH_FONTS = [FontPackage("fonts-dejavu-core", "/usr/share/fonts/truetype/dejavu",
                           "DejaVuSansMono.ttf")]
MORE_FONTS = FRESH_FONTS + [
    FontPackage("fonts-liberation2", "/usr/share/fonts/truetype/liberation2",
                "LiberationMono-Regular.ttf"),
    FontPackage("fonts-noto-mono", "/usr/share/fonts/truetype/noto", "NotoMono-Regular.ttf"),
    FontPackage("fonts-urw-base35", "/usr/share/fonts/opentype/urw-base35",
                "NimbusMonoPS-Regular.otf"),
]
FONT_CONFIGURATIONS = {"fresh set-up fonts": FRESH_FONTS, "more fonts": MORE_FONTS}


def missing_packages():
    """The Debian packages of what the test needs and this machine lacks."""
    missing = [] if chromium() else ["chromium"]
    missing += [] if firefox() else ["firefox-esr"]
    return missing + sorted({f.package for f in MORE_FONTS
                             if not os.path.isfile(os.path.join(f.folder, f.probe))})


def font_configuration(work, name, fonts):
    """Writes a fontconfig file that knows only these fonts' folders, with a cache of its own;
    returns its path."""
    path = os.path.join(work, name.replace(" ", "-") + ".conf")
    folders = "".join(f"<dir>{f.folder}</dir>" for f in fonts)
    with open(path, "w") as conf:
        conf.write('<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd">'
                   f"<fontconfig>{folders}<cachedir>{path}.cache</cachedir></fontconfig>\n")
    return path


def photo():
    """A photo-like picture: a sky graded from blue to orange, a soft sun, hills with grainy
    grass, a dark trunk; nowhere near the page's white, so the picture's box is the box of the
    pixels unlike the page."""
    w, h = PHOTO_SIZE
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    t = y / h
    rgb = np.stack([60 + 150 * t, 90 + 60 * t, 190 - 130 * t], axis=2)
    sun = np.clip(1.3 - np.hypot(x - 112, y - 34) / 14, 0, 1)[..., None]
    rgb = rgb * (1 - sun) + np.array([210, 190, 90]) * sun
    hills = y > 78 + 12 * np.sin(x / 17) + 6 * np.sin(x / 5.3)
    grain = np.random.default_rng(7).normal(0, 18, (h, w))
    grass = np.stack([40 + grain, 110 + 0.3 * y + grain, 45 + grain], axis=2)
    rgb = np.where(hills[..., None], grass, rgb)
    rgb[(x >= 30) & (x < 38) & (y >= 45) & (y < 100)] = (60, 35, 25)
    return Image.fromarray(np.clip(rgb, 20, 215).astype(np.uint8))


def convert(tool, source, out, symbols, form, work):
    """A page samples the picture at its own cell's aspect, 1/2, by default; the terminal form is
    told the same, so both draw the same grid. The converter chooses its text font among the
    fresh set-up's fonts and keeps its caches in the work folder."""
    aspect = ["--cell-aspect", "0.5", "--color", "always"] if form == "ansi" else []
    fonts = font_configuration(work, "converter fonts", FRESH_FONTS)
    subprocess.run([tool, "-q", "-f", form, "--symbols", symbols, "-w", str(COLUMNS), *aspect,
                    "-o", out, source], check=True,
                   env=dict(os.environ, LC_ALL="C.UTF-8", COLORTERM="truecolor",
                            FONTCONFIG_FILE=fonts, XDG_CACHE_HOME=os.path.join(work, "cache")))


def terminal_score(tool, image, source, work, symbols):
    """The SSIM of the same cells drawn exactly, as a terminal would."""
    text = os.path.join(work, f"{symbols}.ans")
    convert(tool, source, text, symbols, "ansi", work)
    drawn = draw(open(text, encoding="utf-8").read(), Terminal())
    return ssim(drawn, reference(image, (drawn.shape[1], drawn.shape[0])))


def row_ends(area):
    """Where each pixel row of the area ends: one past its last pixel unlike the page."""
    differs = (np.abs(area.astype(np.int16) - np.array(PAGE_BACKGROUND)) > 12).any(2)
    return [int(np.nonzero(row)[0][-1]) + 1 if row.any() else 0 for row in differs]


def faults_of(shot, image, least_ssim):
    """What is wrong with a screenshot of a page of the photo, and its measures for the log."""
    box = character_box(shot, PAGE_BACKGROUND)
    if box is None:
        return ["the page shows nothing"], "nothing shown"
    left, top, right, bottom = box
    area = shot[top:bottom, left:right]
    faults = []
    stretch = (area.shape[1] / area.shape[0]) / (image.width / image.height) - 1
    if abs(stretch) > ASPECT_TOLERANCE:
        faults.append(f"stretched {stretch:+.1%} (at most {ASPECT_TOLERANCE:.0%})")
    ends = row_ends(area)
    if max(ends) - min(ends) > ROW_END_TOLERANCE:
        faults.append(f"pixel rows end between x {left + min(ends)} and {left + max(ends)}")
    score = ssim(area, reference(image, (area.shape[1], area.shape[0])))
    if score < least_ssim:
        faults.append(f"SSIM {score:.3f} (at least {least_ssim:.3f})")
    return faults, f"area {box}, stretched {stretch:+.1%}, rows end within " \
                   f"{max(ends) - min(ends)} px, SSIM {score:.3f}"


def control_page(work):
    """A page that names a font only the second configuration has: it must look different
    under the two, or the browser did not see the configurations and their sameness proves
    nothing."""
    path = os.path.join(work, "control.html")
    with open(path, "w") as page:
        page.write('<!DOCTYPE html><html><body style="background:#fff"><pre style="font-family:'
                   "'Liberation Mono';font-size:32px\">Wg@ iIl 0O %&amp;</pre></body></html>\n")
    return path


def differing_share(a, b):
    """The share of pixels that differ by more than a trace between two screenshots."""
    if a.shape != b.shape:
        return 1.0
    return float((np.abs(a.astype(np.int16) - b).max(axis=2) > SAME_PIXEL_LEVELS).mean())


def make_pages(tool, work, image):
    """Writes the photo and its page of each set; returns the pages by set, with the control
    page, and each set's least SSIM."""
    source = os.path.join(work, "photo.png")
    image.save(source)
    pages, floors = {"control": control_page(work)}, {}
    for symbols in SYMBOL_SETS:
        pages[symbols] = os.path.join(work, f"{symbols}.html")
        convert(tool, source, pages[symbols], symbols, "html", work)
        exact = terminal_score(tool, image, source, work, symbols)
        floors[symbols] = exact - (TEXT_SSIM_MARGIN if "ascii" in symbols else SSIM_MARGIN)
        print(f"{symbols}: drawn exactly, as a terminal shows them, the cells score SSIM "
              f"{exact:.3f}")
    return pages, floors


def photograph(work, image, pages, floors):
    """Photographs every page in both browsers under both font configurations, checking each
    set's page on its own; returns the screenshots by (browser, set, configuration) and the
    number of faults."""
    shots, failures = {}, 0
    for config, fonts in FONT_CONFIGURATIONS.items():
        environment = dict(os.environ, FONTCONFIG_FILE=font_configuration(work, config, fonts))
        for renderer in (PageRenderer, FirefoxRenderer):
            with renderer(environment) as browser:
                shots[browser.name, "control", config] = browser.screenshot(pages["control"],
                                                                            WINDOW)
                for symbols in SYMBOL_SETS:
                    shot = browser.screenshot(pages[symbols], WINDOW)
                    shots[browser.name, symbols, config] = shot
                    faults, measures = faults_of(shot, image, floors[symbols])
                    failures += bool(faults)
                    print(f"{'FAIL' if faults else 'ok'}: {symbols} in {browser.name} with "
                          f"{config}: {'; '.join(faults) or measures}")
    return shots, failures


def compare_configurations(shots):
    """The number of pages that look different under the two font configurations, or of
    browsers that showed the control page alike under both."""
    first, second = FONT_CONFIGURATIONS
    failures = 0
    for browser, symbols, config in list(shots):
        if config != first:
            continue
        share = differing_share(shots[browser, symbols, first], shots[browser, symbols, second])
        if symbols == "control":
            seen = share > SAME_MOST_DIFFERING
            failures += not seen
            print(f"{'ok' if seen else 'FAIL'}: {browser} sees the font configurations: a page "
                  f"naming Liberation Mono differs in {share:.2%} of the pixels (more than "
                  f"{SAME_MOST_DIFFERING:.1%})")
            continue
        same = share <= SAME_MOST_DIFFERING
        failures += not same
        print(f"{'ok' if same else 'FAIL'}: {symbols} in {browser}: {share:.2%} of the pixels "
              f"differ between {first} and {second} (at most {SAME_MOST_DIFFERING:.1%})")
    return failures


def keep(folder, shots, pages):
    """Leaves the screenshots and pages in folder, for a look at what failed."""
    os.makedirs(folder, exist_ok=True)
    for (browser, symbols, config), shot in shots.items():
        name = f"{browser}-{symbols}-{config}.png".replace(" ", "-")
        Image.fromarray(shot).save(os.path.join(folder, name))
    for page in pages.values():
        shutil.copy(page, folder)


def main():
    tool = sys.argv[1]
    missing = missing_packages()
    if missing:
        print(f"FAIL: not installed: {' '.join(missing)} (scripts/install-deps.sh installs them)")
        return 1
    with tempfile.TemporaryDirectory(prefix="page-in-browsers-") as work:
        image = photo()
        pages, floors = make_pages(tool, work, image)
        shots, failures = photograph(work, image, pages, floors)
        failures += compare_configurations(shots)
        if failures and os.environ.get("PAGE_IN_BROWSERS_KEEP"):
            keep(os.environ["PAGE_IN_BROWSERS_KEEP"], shots, pages)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
