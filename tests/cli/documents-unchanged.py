#!/usr/bin/env python3
"""The converter's documents stay byte for byte what they were: a matrix of command lines is run
and the standard output, standard error, exit status and written files of each are held to a
table of digests made by an earlier build, or to a second converter run side by side.

    documents-unchanged.py CONVERTER                     compare with the table
    documents-unchanged.py CONVERTER --write [TABLE]     make the table
    documents-unchanged.py CONVERTER --reference OTHER   compare two converters live

The pictures are drawn here, in integers, so they are the same on every run; everything the
converter reads from its surroundings is set: the locale, a fontconfig configuration naming only
the fonts of fonts-urw-base35 and fonts-dejavu-core, the cache and configuration folders, the
terminal variables and, for the cases on a pseudo-terminal, its size. Exits 0 when every
document is unchanged, 1 when some differ, 2 on a usage error."""
import argparse
import concurrent.futures
import dataclasses
import difflib
import fcntl
import hashlib
import itertools
import os
import re
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import time

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_TABLE = os.path.normpath(os.path.join(HERE, "..", "data", "documents-unchanged.txt"))
BAD_PICTURES = os.path.join(HERE, "..", "data", "bad")
# The ramp is measured in Courier (fonts-urw-base35's Nimbus Mono PS), the ascii symbols in the
# monospace font (fonts-dejavu-core's DejaVu Sans Mono): scripts/install-deps.sh installs both.
FONT_FOLDERS = ["/usr/share/fonts/opentype/urw-base35", "/usr/share/fonts/truetype/dejavu"]
# Cases that hang are reported as such rather than holding the whole run.
CASE_TIMEOUT = 120
# Digests of outputs up to this size are shown as text when they differ.
SHOWN_BYTES = 600


# --- Pictures -------------------------------------------------------------------------------

def photo_pixels(width=96, height=64):
    """Gradients in red and green, a woven blue, a dark disk, a light bar and a one-pixel black
    line: smooth areas, hard edges and fine detail, all from integer arithmetic."""
    y, x = np.mgrid[0:height, 0:width]
    rgb = np.stack([x * 255 // (width - 1), y * 255 // (height - 1),
                    ((x * 7) ^ (y * 13)) & 255], axis=-1).astype(np.uint8)
    rgb[(x - 30) ** 2 + (y - 30) ** 2 < 14 ** 2] = (20, 20, 60)
    rgb[(y >= 44) & (y < 56) & (x >= 55) & (x < 90)] = (235, 230, 220)
    rgb[:, width * 3 // 4] = (0, 0, 0)
    return rgb


def photo():
    return Image.fromarray(photo_pixels())


def with_alpha():
    """The photo fading from opaque on the left to transparent on the right, with a fully
    transparent hole."""
    rgba = np.dstack([photo_pixels(48, 48), np.zeros((48, 48), np.uint8)])
    y, x = np.mgrid[0:48, 0:48]
    rgba[..., 3] = 255 - x * 255 // 47
    rgba[(x - 12) ** 2 + (y - 36) ** 2 < 6 ** 2, 3] = 0
    return Image.fromarray(rgba, "RGBA")


def grey():
    y, x = np.mgrid[0:48, 0:64]
    return Image.fromarray(((x * 4 + (y // 8) * 16) & 255).astype(np.uint8), "L")


def wide():
    return Image.fromarray(photo_pixels(300, 12))


def tall():
    return Image.fromarray(photo_pixels(6, 60))


def indexed():
    return photo().quantize(16, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)


# Name, how it is drawn, how it is saved. The JPEG's bytes are its encoder's: the table records
# every input's digest, so a machine whose encoder writes others is told so.
PICTURES = [
    ("photo.png", photo, {}),
    ("alpha.png", with_alpha, {}),
    ("dot.png", lambda: Image.new("RGB", (1, 1), (200, 120, 40)), {}),
    ("grey.png", grey, {}),
    ("wide.png", wide, {}),
    ("tall.png", tall, {}),
    ("indexed.png", indexed, {}),
    ("photo.jpg", photo, {"quality": 90, "subsampling": 2}),
    # Large enough that symbols read it at a reduced scale, and area sampling in full.
    ("large.jpg", lambda: Image.fromarray(photo_pixels(800, 600)), {"quality": 85}),
    ("photo.gif", indexed, {}),
    ("photo.bmp", photo, {}),
    ("photo.tif", photo, {}),
    ("photo.webp", photo, {"lossless": True}),
]


def bad_inputs(good):
    """Files that must be refused: name and bytes, made from the good pictures' bytes."""
    png = good["photo.png"]
    return {
        "cut.png": png[: len(png) // 2],
        "cut.jpg": good["photo.jpg"][: len(good["photo.jpg"]) // 2],
        "cut.gif": good["photo.gif"][:40],
        "empty.png": b"",
        "words.png": b"this is no picture\n",
        "picture.xyz": png,
    }


def make_pictures(folder):
    """Writes every input into `folder`; returns name -> sha256 of its bytes."""
    os.makedirs(folder)
    good = {}
    for name, draw, options in PICTURES:
        path = os.path.join(folder, name)
        draw().save(path, **options)
        with open(path, "rb") as f:
            good[name] = f.read()
    for name, data in bad_inputs(good).items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    shutil.copytree(BAD_PICTURES, os.path.join(folder, "bad"),
                    ignore=shutil.ignore_patterns("*.ini"))
    digests = {}
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                digests[os.path.relpath(path, folder)] = hashlib.sha256(f.read()).hexdigest()
    return digests


# --- Cases ----------------------------------------------------------------------------------

@dataclasses.dataclass
class Case:
    name: str
    args: list
    env: dict = dataclasses.field(default_factory=dict)  # None as a value unsets the variable
    stdin: str = None        # a picture's name, else /dev/null (or the terminal, see below)
    terminal: tuple = None   # (columns, rows): standard output is a pseudo-terminal of that size
    terminal_stdin: bool = False   # standard input is that terminal too
    terminal_stderr: bool = False  # and standard error
    cold_cache: bool = False  # caches of its own, empty, instead of the warmed shared ones


SEED = ["--seed", "7"]
TO_STDOUT = SEED + ["-o", "-"]

# Each base is varied along each axis in turn, one value at a time; the symbols' bases skip the
# axes marked "ramp:", which they refuse alike (usage/ holds one of those refusals) or which cost
# them too much.
BASES = [
    ("html", ["-f", "html", "-w", "24"]),
    ("ansi", ["-f", "ansi", "-w", "24"]),
    ("text", ["-f", "text", "-w", "24"]),
    ("html-symbols", ["-f", "html", "-w", "24", "--symbols", "block,quad"]),
    ("ansi-symbols", ["-f", "ansi", "-w", "24", "--symbols", "block,quad"]),
    ("text-symbols", ["-f", "text", "-w", "24", "--symbols", "block,quad"]),
]


PICTURE_NAMES = [name for name, _, _ in PICTURES]


def choices(option, values):
    """Cases named "option=value" after the long option, whichever form is given."""
    label = {"-m": "mode", "-w": "width"}.get(option, option.lstrip("-"))
    return [(f"{label}={v}", [option, v]) for v in values]


PRINTABLE = "".join(chr(c) for c in range(32, 127))
AXES = [
    ("mode", choices("-m", ["mono", "acgt", "ascii"])),
    ("ramp:ramp-kind", choices("--ramp-kind", ["measured", "fitted", "letters"])),
    ("ramp:chars", [("chars=ten", ["--chars", " .:-=+*#%@"]), ("chars=one", ["--chars", "@"]),
                    ("chars=two", ["--chars", "ab"]), ("chars=space", ["--chars", " "]),
                    ("chars=printable", ["--chars", PRINTABLE])]),
    ("invert", [("invert", ["--invert"]), ("invert-ascii", ["--invert", "-m", "ascii"])]),
    ("symbols", choices("--symbols", ["none", "ascii", "block", "quad", "sextant", "octant",
                                      "braille"])),
    ("dither", choices("--dither", ["none", "ordered", "diffusion"])),
    ("dither-ascii", [(f"ascii-{label}", ["-m", "ascii"] + args)
                      for label, args in choices("--dither", ["ordered", "diffusion"])]),
    ("palette", choices("--palette", ["full", "256", "16"])),
    ("background", choices("--background", ["dark", "light", "auto"])),
    ("color", choices("--color", ["auto", "always", "never"])),
    ("fg-only", [("fg-only", ["--fg-only"])]),
    ("width", choices("-w", ["0", "1", "80"])),
    # The widest of the photo costs the symbols seconds in a debug build: they widen a wide one.
    ("ramp:width-photo", choices("-w", ["333"])),
    ("width-wide", [("width=333-wide", ["-w", "333", "wide.png"])]),
    ("cell-aspect", choices("--cell-aspect", ["0.5", "1", "0.25", "10"])),
    ("sample", choices("--sample", ["centre", "area"])),
    ("sample-large", [("sample=area-large.jpg", ["--sample", "area", "large.jpg"])]),
    ("picture", [(f"picture={name}", [name]) for name in PICTURE_NAMES if name != "photo.png"]),
]


def varied_cases():
    cases = []
    for (base, base_args), (axis, values) in itertools.product(BASES, AXES):
        if "--symbols" in base_args and axis.startswith("ramp:"):
            continue
        for label, args in values:
            pictures = [a for a in args if a in PICTURE_NAMES]
            options = [a for a in args if a not in pictures]
            picture = pictures or ["photo.png"]
            cases.append(Case(f"vary/{base}/{label}", base_args + options + TO_STDOUT + picture))
    return cases


# The options that decide together how a cell is coloured, crossed in full at a small width.
TARGETS = [
    ("html", ["-f", "html"], {}),
    ("ansi-256", ["-f", "ansi"], {}),
    ("ansi-truecolor", ["-f", "ansi"], {"COLORTERM": "truecolor"}),
    ("text", ["-f", "text"], {}),
]
CROSS_PALETTES = [None, "full", "256", "16"]
CROSS_BACKGROUNDS = [None, "dark", "light"]
CROSS_SYMBOLS = ["block,quad", "ascii", "sextant,braille", "braille", "none"]


def crossed_cases():
    cases = []
    for (target, target_args, env), palette, background, fg_only, symbols in itertools.product(
            TARGETS, CROSS_PALETTES, CROSS_BACKGROUNDS, [False, True], CROSS_SYMBOLS):
        # Refused alike, whatever the rest: usage/ holds each refusal once.
        if fg_only and (target == "text" or symbols == "none"):
            continue
        args, name = target_args + ["-w", "16", "--symbols", symbols], [target, symbols]
        if palette:
            args, name = args + ["--palette", palette], name + [f"palette={palette}"]
        if background:
            args, name = args + ["--background", background], name + [f"bg={background}"]
        if fg_only:
            args, name = args + ["--fg-only"], name + ["fg-only"]
        cases.append(Case("cross/" + "/".join(name), args + TO_STDOUT + ["photo.png"], env))
    # The modes and the dithers against the symbols and the palettes, fewer of each.
    for mode, dither, palette, symbols in itertools.product(
            ["mono", "ascii"], ["ordered", "diffusion"], ["256", "16"], ["block", "ascii", "none"]):
        args = ["-f", "ansi", "-w", "16", "-m", mode, "--dither", dither, "--palette", palette,
                "--symbols", symbols]
        cases.append(Case(f"cross/ansi/{mode}/{dither}/palette={palette}/{symbols}",
                          args + TO_STDOUT + ["photo.png"]))
    return cases


# The environment a run reads, against a few bases.
ENVIRONMENTS = [
    ("NO_COLOR=1", {"NO_COLOR": "1"}),
    ("NO_COLOR-empty", {"NO_COLOR": ""}),
    ("COLORTERM=truecolor", {"COLORTERM": "truecolor"}),
    ("COLORTERM=24bit", {"COLORTERM": "24bit"}),
    ("COLORTERM=yes", {"COLORTERM": "yes"}),
    ("LC_ALL=C", {"LC_ALL": "C"}),
    ("LC_ALL=POSIX", {"LC_ALL": "POSIX"}),
    ("LANG=C.UTF-8", {"LC_ALL": None, "LANG": "C.UTF-8"}),
    ("TERM=dumb", {"TERM": "dumb"}),
    ("COLUMNS=40-LINES=12", {"COLUMNS": "40", "LINES": "12"}),
]
ENVIRONMENT_BASES = [
    ("html", ["-f", "html", "-w", "24"]),
    ("ansi", ["-f", "ansi", "-w", "24"]),
    ("ansi-symbols", ["-f", "ansi", "-w", "24", "--symbols", "block,quad"]),
    ("ansi-sextant", ["-f", "ansi", "-w", "24", "--symbols", "sextant"]),
    ("ansi-fg-only", ["-f", "ansi", "-w", "24", "--symbols", "quad", "--fg-only"]),
    ("text-symbols", ["-f", "text", "-w", "24", "--symbols", "braille"]),
    ("fit-terminal", ["-f", "ansi", "--fit-terminal"]),
]


def environment_cases():
    return [Case(f"env/{base}/{label}", args + TO_STDOUT + ["photo.png"], env)
            for (base, args), (label, env) in itertools.product(ENVIRONMENT_BASES, ENVIRONMENTS)]


def ramp_cases():
    looks = [("own", []), ("fitted", ["--ramp-kind", "fitted"]),
             ("measured", ["--ramp-kind", "measured"]), ("letters", ["--ramp-kind", "letters"]),
             ("chars", ["--chars", " .:-=+*#%@"]), ("invert", ["--invert"]),
             ("dark", ["--background", "dark"]), ("light", ["--background", "light"]),
             ("invert-dark", ["--invert", "--background", "dark"])]
    return [Case(f"ramp/{mode}/{look}", ["--ramp", "-m", mode] + args + SEED)
            for mode, (look, args) in itertools.product(["mono", "acgt", "ascii"], looks)]


# Command lines that must be refused before any picture is read.
USAGE = [
    ("help", ["--help"]),
    ("help-short", ["-h"]),
    ("version", ["--version"]),
    ("version-with-pictures", ["--version", "photo.png"]),
    ("help-among-errors", ["-w", "bad", "--help"]),
    ("nothing", []),
    ("unknown-option", ["--bogus", "photo.png"]),
    ("unknown-short", ["-z", "photo.png"]),
    ("ambiguous", ["--s", "x", "photo.png"]),
    ("abbreviated", ["--wid", "8", "-f", "text", "--se", "7", "-o", "-", "photo.png"]),
    ("equals-value", ["--width=8", "-f", "text", "--seed=7", "-o", "-", "photo.png"]),
    ("bundled-short", ["-qw8", "-ftext", "-mmono", "-o-", "photo.png"]),
    ("double-dash", ["-w", "8", "-f", "text", "--seed", "7", "-o", "-", "--", "photo.png"]),
    ("seedless-mono", ["-w", "8", "-f", "text", "-m", "mono", "-o", "-", "photo.png"]),
    ("last-value-wins", ["-w", "8", "-w", "6", "-f", "html", "-f", "text", "-m", "acgt", "-m",
                         "ascii", "-o", "-", "photo.png"]),
    ("missing-value", ["photo.png", "-w"]),
    ("flag-with-value", ["--invert=yes", "photo.png"]),
    ("width-negative", ["-w", "-1", "photo.png"]),
    ("width-over", ["-w", "100001", "photo.png"]),
    ("width-word", ["-w", "wide", "photo.png"]),
    ("width-space", ["-w", " 8", "photo.png"]),
    ("mode-bad", ["-m", "Mono", "photo.png"]),
    ("format-bad", ["-f", "pdf", "photo.png"]),
    ("color-bad", ["--color", "yes", "photo.png"]),
    ("sample-bad", ["--sample", "mean", "photo.png"]),
    ("ramp-kind-bad", ["--ramp-kind", "x", "photo.png"]),
    ("dither-bad", ["--dither", "fs", "photo.png"]),
    ("palette-bad", ["--palette", "8", "photo.png"]),
    ("background-bad", ["--background", "grey", "photo.png"]),
    ("aspect-zero", ["--cell-aspect", "0", "photo.png"]),
    ("aspect-over", ["--cell-aspect", "10.5", "photo.png"]),
    ("aspect-word", ["--cell-aspect", "half", "photo.png"]),
    ("aspect-nan", ["--cell-aspect", "nan", "photo.png"]),
    ("chars-empty", ["--chars", "", "photo.png"]),
    ("chars-utf8", ["--chars", "ab\u00e9", "photo.png"]),
    ("chars-tab", ["--chars", "a\tb", "photo.png"]),
    ("chars-and-ramp-kind", ["--chars", "ab", "--ramp-kind", "fitted", "photo.png"]),
    ("symbols-bad", ["--symbols", "emoji", "photo.png"]),
    ("symbols-empty", ["--symbols", "", "photo.png"]),
    ("symbols-none-in-list", ["--symbols", "ascii,none", "photo.png"]),
    ("symbols-trailing-comma", ["--symbols", "block,", "-f", "text", "-w", "8", "-o", "-",
                                "photo.png"]),
    ("symbols-twice", ["--symbols", "block,block", "-f", "text", "-w", "8", "-o", "-",
                       "photo.png"]),
    ("symbols-acgt", ["-m", "acgt", "--symbols", "block", "photo.png"]),
    ("fg-only-alone", ["--fg-only", "-o", "-", "photo.png"]),
    ("fg-only-none", ["--fg-only", "--symbols", "none", "-o", "-", "photo.png"]),
    ("fg-only-text", ["--fg-only", "--symbols", "block", "-f", "text", "-o", "-", "photo.png"]),
    ("fg-only-mono", ["--fg-only", "--symbols", "block", "-m", "mono", "-o", "-", "photo.png"]),
    ("fg-only-never", ["--fg-only", "--symbols", "block", "-f", "ansi", "--color", "never",
                       "-o", "-", "photo.png"]),
    ("dither-acgt", ["--dither", "ordered", "-m", "acgt", "-o", "-", "photo.png"]),
    ("dither-one-char", ["--dither", "ordered", "--chars", "@", "-o", "-", "photo.png"]),
    ("fit-and-width", ["--fit-terminal", "-w", "8", "photo.png"]),
    ("stdin-without-type", ["-o", "-", "-"]),
    ("type-without-stdin", ["--type", "png", "photo.png"]),
    ("type-bad", ["--type", "pdf", "-"]),
    ("stdin-twice", ["--type", "png", "-", "-"]),
    ("stdout-two-pictures", ["-o", "-", "photo.png", "grey.png"]),
    ("jobs-zero", ["-j", "0", "photo.png"]),
    ("jobs-over", ["-j", "1025", "photo.png"]),
    ("seed-negative", ["--seed", "-1", "photo.png"]),
    ("seed-over", ["--seed", "18446744073709551616", "photo.png"]),
    ("memory-limit-bad", ["--memory-limit", "12Q", "photo.png"]),
    ("memory-limit-zero", ["--memory-limit", "0", "-o", "-", "photo.png"]),
    ("cell-limit-word", ["--cell-limit", "many", "photo.png"]),
    ("scan-limit-huge", ["--scan-limit", "99999999T", "photo.png"]),
    ("stdin-limit-bad", ["--stdin-limit", "-5", "photo.png"]),
]


def usage_cases():
    return [Case(f"usage/{name}", args) for name, args in USAGE]


# Pictures refused as they are read, and budgets too small for them.
REFUSALS = [
    ("missing", ["missing.png"]), ("cut.png", ["cut.png"]), ("cut.jpg", ["cut.jpg"]),
    ("cut.gif", ["cut.gif"]), ("empty", ["empty.png"]), ("words", ["words.png"]),
    ("unknown-kind", ["picture.xyz"]), ("folder", ["bad"]),
    ("cell-limit", ["--cell-limit", "100", "photo.png"]),
    ("cell-limit-exact", ["-w", "10", "--cell-aspect", "1", "--cell-limit", "60", "photo.png"]),
    ("cell-limit-tall", ["-w", "333", "--cell-limit", "1K", "tall.png"]),
    ("memory-limit", ["--memory-limit", "1K", "photo.png"]),
    ("memory-limit-symbols", ["--symbols", "block", "-w", "333", "--memory-limit", "64K",
                              "photo.png"]),
    ("memory-limit-area", ["--sample", "area", "--memory-limit", "2K", "photo.jpg"]),
    ("scan-limit", ["--scan-limit", "1", "photo.jpg"]),
]


def refusal_cases():
    cases = [Case(f"refuse/{name}", ["-f", "text", "-w", "12"] + TO_STDOUT + args)
             for name, args in REFUSALS]
    # Output into a folder, so that several pictures may be given.
    for name in sorted(os.listdir(BAD_PICTURES)):
        if not name.endswith(".ini"):
            cases.append(Case(f"refuse/bad/{name}", ["-f", "text", "-w", "12", "-o", "-",
                                                     "bad/" + name]))
    return cases


# Documents written to files, whose names and bytes are held as well. Batches run one picture at
# a time: with more, the errors come in the order the pictures finish.
FILES = [
    ("beside", ["-w", "16", "photo.png"]),
    ("beside-ansi", ["-w", "16", "-f", "ansi", "photo.png"]),
    ("beside-text", ["-w", "16", "-f", "text", "photo.png"]),
    ("into-file", ["-w", "16", "-o", "page.html", "photo.png"]),
    ("into-new-folder", ["-j", "1", "-w", "16", "-o", "pages/", "photo.png", "grey.png",
                         "alpha.png", "photo.bmp"]),
    ("into-folder-some-fail", ["-j", "1", "-w", "16", "-o", "docs/", "photo.png", "missing.png",
                               "cut.png", "grey.png"]),
    ("into-folder-all-fail", ["-j", "1", "-o", "docs/", "missing.png", "cut.png"]),
    ("same-document-twice", ["-j", "1", "-w", "16", "-o", "docs/", "photo.png", "photo.jpg"]),
    ("onto-its-picture", ["-w", "16", "-o", "photo.png", "photo.png"]),
    ("fit-terminal-into-file", ["--fit-terminal", "-o", "fit.ans", "photo.png"]),
    ("quiet-batch", ["-q", "-j", "1", "-m", "mono", "-w", "16", "-o", "docs/", "photo.png",
                     "wide.png"]),
]


def file_cases():
    return [Case(f"files/{name}", SEED + args) for name, args in FILES]


# Pictures from standard input.
STDIN = [
    ("png", ["--type", "png", "-w", "16", "-"], "photo.png"),
    ("jpg-dot", ["--type", ".JPG", "-w", "16", "-f", "ansi", "-"], "photo.jpg"),
    ("gif", ["--type", "gif", "-w", "16", "-f", "text", "-m", "mono", "-"], "photo.gif"),
    ("wrong-kind", ["--type", "jpg", "-w", "16", "-"], "photo.png"),
    ("over-limit", ["--type", "png", "--stdin-limit", "100", "-w", "16", "-"], "photo.png"),
    ("empty", ["--type", "png", "-"], "empty.png"),
    ("into-folder", ["--type", "bmp", "-w", "16", "-o", "docs/", "-"], "photo.bmp"),
]


def stdin_cases():
    return [Case(f"stdin/{name}", SEED + args, stdin=picture) for name, args, picture in STDIN]


# The glyph caches, empty at the start of each of these runs: a cache never changes a document,
# so each must give the digests of its warm twin in the varied cases.
def cold_cases():
    twins = ["vary/text/mode=mono", "vary/html/mode=ascii", "vary/ansi-symbols/symbols=ascii",
             "vary/html/chars=printable", "vary/text-symbols/picture=alpha.png"]
    by_name = {c.name: c for c in varied_cases()}
    return [dataclasses.replace(by_name[name], name="cold-cache/" + name, cold_cache=True)
            for name in twins]


# Runs whose standard output is a terminal of a given size: the terminal's defaults. Standard
# input is /dev/null, or the terminal with --background or --symbols none given, so the
# converter never asks the terminal for its background.
UTF8_TRUECOLOUR = {"TERM": "xterm-256color", "COLORTERM": "truecolor"}
UTF8_256 = {"TERM": "xterm-256color"}
TERMINALS = [
    ("80x24/truecolor/fit", ["--fit-terminal", "photo.png"], UTF8_TRUECOLOUR, (80, 24)),
    ("80x24/truecolor/stdout", ["-o", "-", "photo.png"], UTF8_TRUECOLOUR, (80, 24)),
    ("80x24/256/stdout", ["-o", "-", "photo.png"], UTF8_256, (80, 24)),
    ("80x24/256/wide", ["-o", "-", "wide.png"], UTF8_256, (80, 24)),
    ("80x24/256/tall", ["-o", "-", "tall.png"], UTF8_256, (80, 24)),
    ("80x24/256/width-30", ["-w", "30", "-o", "-", "photo.png"], UTF8_256, (80, 24)),
    ("80x24/256/aspect-1", ["--cell-aspect", "1", "-o", "-", "photo.png"], UTF8_256, (80, 24)),
    ("80x24/256/html", ["-f", "html", "-o", "-", "photo.png"], UTF8_256, (80, 24)),
    ("80x24/256/text", ["-f", "text", "-o", "-", "photo.png"], UTF8_256, (80, 24)),
    ("80x24/256/mode-ascii", ["-m", "ascii", "-o", "-", "photo.png"], UTF8_256, (80, 24)),
    ("80x24/256/fg-only", ["--fg-only", "-o", "-", "photo.png"], UTF8_256, (80, 24)),
    ("80x24/256/fg-only-light", ["--fg-only", "--background", "light", "-o", "-", "photo.png"],
     UTF8_256, (80, 24)),
    ("80x24/256/mono", ["-m", "mono", "-o", "-", "photo.png"], UTF8_256, (80, 24)),
    ("80x24/256/mono-light", ["-m", "mono", "--background", "light", "-o", "-", "photo.png"],
     UTF8_256, (80, 24)),
    ("80x24/256/invert", ["--invert", "-o", "-", "photo.png"], UTF8_256, (80, 24)),
    ("80x24/256/palette-16", ["--palette", "16", "-o", "-", "photo.png"], UTF8_256, (80, 24)),
    ("80x24/256/stdin-picture", ["--type", "png", "-"], UTF8_256, (80, 24)),
    ("80x24/NO_COLOR", ["-o", "-", "photo.png"], dict(UTF8_256, NO_COLOR="1"), (80, 24)),
    ("80x24/dumb", ["-o", "-", "photo.png"], {"TERM": "dumb", "COLORTERM": None}, (80, 24)),
    ("80x24/no-TERM", ["-o", "-", "photo.png"], {"TERM": None, "COLORTERM": None}, (80, 24)),
    ("80x24/LANG=C", ["-o", "-", "photo.png"], dict(UTF8_256, LC_ALL=None, LANG="C"), (80, 24)),
    ("80x24/LANG=C/block", ["--symbols", "block", "-o", "-", "photo.png"],
     dict(UTF8_256, LC_ALL=None, LANG="C"), (80, 24)),
    ("40x12/truecolor/fit", ["--fit-terminal", "photo.png"], UTF8_TRUECOLOUR, (40, 12)),
    ("40x12/256/wide", ["--fit-terminal", "wide.png"], UTF8_256, (40, 12)),
    ("40x12/COLUMNS-ignored", ["-o", "-", "photo.png"], dict(UTF8_256, COLUMNS="100", LINES="50"),
     (40, 12)),
]
# The same terminal on standard input, each with what keeps the converter from asking.
TERMINALS_ON_STDIN = [
    ("80x24/stdin/dark", ["--background", "dark", "-o", "-", "photo.png"], UTF8_TRUECOLOUR,
     (80, 24)),
    ("80x24/stdin/light", ["--background", "light", "-m", "mono", "-o", "-", "photo.png"],
     UTF8_256, (80, 24)),
    ("80x24/stdin/symbols-none", ["--symbols", "none", "-o", "-", "photo.png"], UTF8_256, (80, 24)),
]


def terminal_cases():
    cases = [Case(f"pty/{name}", SEED + args, env, terminal=size,
                  stdin="photo.png" if "-" in args else None)
             for name, args, env, size in TERMINALS]
    cases += [Case(f"pty/{name}", SEED + args, env, terminal=size, terminal_stdin=True)
              for name, args, env, size in TERMINALS_ON_STDIN]
    # Standard error on the terminal too: messages wrap at its width, and a batch shows progress.
    cases.append(Case("pty/40x12/errors-on-terminal", SEED + ["-j", "1", "-w", "8", "-o", "docs/",
                                                              "photo.png", "missing.png",
                                                              "a-rather-long-name-to-wrap.png"],
                      UTF8_256, terminal=(40, 12), terminal_stderr=True))
    cases.append(Case("pty/40x12/help", ["--help"], UTF8_256, terminal=(40, 12)))
    cases.append(Case("pty/40x12/usage-on-terminal", ["--width", "lots", "photo.png"], UTF8_256,
                      terminal=(40, 12), terminal_stderr=True))
    return cases


def all_cases():
    cases = (varied_cases() + crossed_cases() + environment_cases() + ramp_cases() +
             usage_cases() + refusal_cases() + file_cases() + stdin_cases() + cold_cases() +
             terminal_cases())
    names = [c.name for c in cases]
    duplicates = {n for n in names if names.count(n) > 1}
    assert not duplicates, f"case names must be unique: {sorted(duplicates)}"
    return cases


# --- Running --------------------------------------------------------------------------------

def write_fontconfig(path, cachedir):
    """A configuration offering those fonts alone, Courier and monospace named as Debian names
    them, with a cache of its own."""
    folders = "".join(f"  <dir>{folder}</dir>\n" for folder in FONT_FOLDERS)
    with open(path, "w") as f:
        f.write(f"""<?xml version="1.0"?>
<fontconfig>
{folders}  <cachedir>{cachedir}</cachedir>
  <alias><family>Courier</family><prefer><family>Nimbus Mono PS</family></prefer></alias>
  <alias><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
</fontconfig>
""")


class Converter:
    """One converter and the folder it runs in: its caches, and a folder for each case."""

    def __init__(self, binary, root, pictures, inputs):
        self.binary = os.path.abspath(binary)
        self.root = root
        self.pictures = pictures
        self.inputs = sorted(inputs)
        for folder in ("home", "config", "cache", "tmp", "cases", "cold"):
            os.makedirs(os.path.join(root, folder))
        write_fontconfig(os.path.join(root, "fonts.conf"), os.path.join(root, "fontconfig-cache"))

    def environment(self, case, slug):
        # Sanitizer builds take their options from the test's environment.
        env = {k: v for k, v in os.environ.items() if k.endswith("SAN_OPTIONS")}
        cache = os.path.join(self.root, "cold", slug) if case.cold_cache else self.root
        env.update({
            "PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8", "HOME": os.path.join(self.root, "home"),
            "XDG_CONFIG_HOME": os.path.join(self.root, "config"),
            "XDG_CACHE_HOME": os.path.join(cache, "cache"),
            "TMPDIR": os.path.join(self.root, "tmp"),
            "FONTCONFIG_FILE": os.path.join(cache, "fonts.conf"),
        })
        for name, value in case.env.items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        return env

    def prepare(self, case, slug):
        """The case's own folder, which it runs in, holding the inputs its command line names
        (hard links: the converter cannot tell them from the files), so that documents written
        beside their pictures stay apart; and a cold case's empty caches. Returns the folder and
        the inputs linked into it."""
        folder = os.path.join(self.root, "cases", slug)
        os.makedirs(folder)
        named = [i for i in self.inputs
                 if any(i == a or i.startswith(a + "/") for a in case.args)]
        for name in named:
            os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
            os.link(os.path.join(self.pictures, name), os.path.join(folder, name))
        if case.cold_cache:
            cold = os.path.join(self.root, "cold", slug)
            os.makedirs(os.path.join(cold, "cache"))
            write_fontconfig(os.path.join(cold, "fonts.conf"),
                             os.path.join(cold, "fontconfig-cache"))
        return folder, set(named)

    def warm_up(self):
        """Fills the shared caches (fontconfig's and the converter's) before the cases run at
        once, so that every warm case finds them full."""
        for look in (["-m", "mono"], ["--symbols", "ascii"]):
            run_case(self, Case(f"warm-up/{look[-1]}", look + ["-w", "4", "-o", "-", "dot.png"]))


@dataclasses.dataclass
class Outcome:
    status: str
    stdout: bytes
    stderr: bytes
    files: str  # digest of the names and bytes written into the case's folder, "-" for none
    seconds: float = 0.0

    def digests(self):
        return (self.status, sha(self.stdout), sha(self.stderr), self.files)


def sha(data):
    return hashlib.sha256(data).hexdigest()


def slug_of(name):
    return re.sub(r"[^A-Za-z0-9.=-]+", "_", name)


def files_digest(folder, inputs):
    """Names and bytes of what the run left in `folder`, its inputs excluded."""
    entries = []
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            rel = os.path.relpath(path, folder)
            if rel in inputs:
                continue
            with open(path, "rb") as f:
                entries.append(rel.encode() + b"\0" + sha(f.read()).encode())
    return sha(b"\n".join(sorted(entries))) if entries else "-"


def placeholders(data, converter):
    """The temporary folder and the binary's own path replaced, so digests do not depend on
    where the run takes place or which build is compared."""
    data = data.replace(converter.root.encode(), b"$WORK")
    return data.replace(converter.binary.encode(), b"$CONVERTER")


def run_case(converter, case):
    slug = slug_of(case.name)
    cwd, inputs = converter.prepare(case, slug)
    command = [converter.binary] + case.args
    env = converter.environment(case, slug)
    stdin_path = os.path.join(converter.pictures, case.stdin) if case.stdin else os.devnull
    started = time.monotonic()
    with open(stdin_path, "rb") as stdin:
        if case.terminal:
            status, stdout, stderr = run_on_terminal(command, env, cwd, stdin, case)
        else:
            status, stdout, stderr = run_piped(command, env, cwd, stdin)
    return Outcome(status, placeholders(stdout, converter), placeholders(stderr, converter),
                   files_digest(cwd, inputs), time.monotonic() - started)


def exit_status(code):
    return str(code) if code >= 0 else f"signal{-code}"


def run_piped(command, env, cwd, stdin):
    try:
        p = subprocess.run(command, env=env, cwd=cwd, stdin=stdin, capture_output=True,
                           timeout=CASE_TIMEOUT)
    except subprocess.TimeoutExpired as e:
        return "timeout", e.stdout or b"", e.stderr or b""
    return exit_status(p.returncode), p.stdout, p.stderr


def open_terminal(columns, rows):
    """A pseudo-terminal of that size that passes bytes through unchanged (no CR added, no
    echo), so what is read is what the converter wrote."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
    attributes = termios.tcgetattr(slave)
    attributes[1] &= ~termios.OPOST
    attributes[3] &= ~(termios.ECHO | termios.ICANON)
    termios.tcsetattr(slave, termios.TCSANOW, attributes)
    return master, slave


def read_terminal(master, process):
    """Everything written to the terminal until its last writer has closed it; a process still
    writing after CASE_TIMEOUT is killed. Returns the bytes and whether it was killed."""
    deadline = time.monotonic() + CASE_TIMEOUT
    data, killed = bytearray(), False
    while True:
        wait = None if killed else max(0.0, deadline - time.monotonic())
        ready, _, _ = select.select([master], [], [], wait)
        if not ready:
            process.kill()
            killed = True
            continue
        try:
            chunk = os.read(master, 65536)
        except OSError:  # EIO: no writer is left
            break
        if not chunk:
            break
        data += chunk
    return bytes(data), killed


def run_on_terminal(command, env, cwd, stdin, case):
    master, slave = open_terminal(*case.terminal)
    with tempfile.TemporaryFile() as err:
        try:
            p = subprocess.Popen(command, env=env, cwd=cwd,
                                 stdin=slave if case.terminal_stdin else stdin, stdout=slave,
                                 stderr=slave if case.terminal_stderr else err)
        finally:
            os.close(slave)
        try:
            stdout, killed = read_terminal(master, p)
        finally:
            os.close(master)
        code = p.wait()
        err.seek(0)
        stderr = err.read()
    return ("timeout" if killed else exit_status(code)), stdout, stderr


def run_all(converters, cases, jobs):
    """Each converter's outcome of each case, in the cases' order."""
    for converter in converters:
        converter.warm_up()
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = [[pool.submit(run_case, c, case) for case in cases] for c in converters]
        return [[f.result() for f in row] for row in futures]


# --- The table and the comparison ------------------------------------------------------------

TABLE_HEADER = """\
# What the converter writes for each case of tests/cli/documents-unchanged.py: the case, its exit
# status, the sha256 of its standard output and of its standard error, and the digest of the files
# it wrote ("-" for none). Lines "input NAME SHA256" record the pictures the cases were run on.
# Made with: documents-unchanged.py CONVERTER --write
"""


def write_table(path, cases, outcomes, inputs):
    with open(path, "w") as f:
        f.write(TABLE_HEADER)
        for name in sorted(inputs):
            f.write(f"input {name} {inputs[name]}\n")
        for case, outcome in zip(cases, outcomes):
            f.write(" ".join((case.name,) + outcome.digests()) + "\n")


def read_table(path):
    inputs, expected = {}, {}
    with open(path) as f:
        for line in f:
            fields = line.split()
            if not fields or fields[0].startswith("#"):
                continue
            if fields[0] == "input":
                inputs[fields[1]] = fields[2]
            else:
                expected[fields[0]] = tuple(fields[1:])
    return inputs, expected


WHAT = ("exit status", "standard output", "standard error", "files written")


def shown(data):
    """Bytes as one can read them in a report: escapes visible, cut when long."""
    text = data[:SHOWN_BYTES].decode("utf-8", "backslashreplace").replace("\x1b", "\\e")
    return text + ("..." if len(data) > SHOWN_BYTES else "")


def differences(got, want):
    return [what for what, a, b in zip(WHAT, got, want) if a != b]


def report_against_table(cases, outcomes, expected):
    differing = 0
    for case, outcome in zip(cases, outcomes):
        want = expected.get(case.name)
        if want is None:
            print(f"{case.name}: not in the table (write it anew with --write)")
            differing += 1
            continue
        what = differences(outcome.digests(), want)
        if not what:
            continue
        differing += 1
        print(f"{case.name}: {', '.join(what)} differ; exit status {outcome.status}"
              f" (was {want[0]})")
        for label, data in (("standard output", outcome.stdout),
                            ("standard error", outcome.stderr)):
            if label in what and len(data) <= SHOWN_BYTES:
                print(f"  {label} now: {shown(data)!r}")
    return differing


def text_diff(a, b, label, longest=160):
    """The first lines of a unified diff of the two outputs, escapes visible; a long line is cut
    to `longest` characters, starting shortly before the first one the two sides differ in."""
    old, new = shown_lines(a), shown_lines(b)
    lines = itertools.islice(difflib.unified_diff(old, new, f"reference {label}",
                                                  f"converter {label}", n=1, lineterm=""), 24)
    start = first_difference("\n".join(old), "\n".join(new))
    return [cut(line, start, longest) for line in lines]


def first_difference(a, b):
    """Where, within its line, the first character the two texts differ in is."""
    at = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
    return at - (a.rfind("\n", 0, at) + 1)


def cut(line, difference, longest):
    if len(line) <= longest:
        return line
    start = max(0, min(difference - 40, len(line) - longest))
    return ("..." if start else "") + line[start:start + longest] + "..."


def shown_lines(data):
    return data.decode("utf-8", "backslashreplace").replace("\x1b", "\\e").splitlines()


def report_against_reference(cases, outcomes, references):
    differing = 0
    for case, outcome, reference in zip(cases, outcomes, references):
        what = differences(outcome.digests(), reference.digests())
        if not what:
            continue
        differing += 1
        print(f"{case.name}: {', '.join(what)} differ; exit status {outcome.status}"
              f" (reference {reference.status})")
        for label, a, b in (("standard output", reference.stdout, outcome.stdout),
                            ("standard error", reference.stderr, outcome.stderr)):
            if label in what:
                print("\n".join("  " + line for line in text_diff(a, b, label)))
    return differing


def report_inputs(inputs, recorded):
    for name in sorted(set(inputs) | set(recorded)):
        if inputs.get(name) != recorded.get(name):
            print(f"note: input {name} is not the one the table was made with"
                  " (another encoder library?); its cases may differ for that reason")


def show_outcomes(cases, outcomes):
    for case, outcome in zip(cases, outcomes):
        first = outcome.stderr.split(b"\n", 1)[0]
        print(f"{case.name}: {outcome.status} {len(outcome.stdout)} bytes"
              f" {outcome.seconds:.3f} s {shown(first)}")


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("converter", help="the tessaro-convert binary under test")
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--write", metavar="TABLE", nargs="?", const=DEFAULT_TABLE,
                      help="write the table of digests instead of comparing")
    mode.add_argument("--reference", metavar="BIN",
                      help="run this converter too and compare with it, not with the table")
    parser.add_argument("--table", default=DEFAULT_TABLE, help="the table to compare with")
    parser.add_argument("--only", metavar="REGEX", help="run only the cases whose name matches")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--keep", action="store_true", help="keep the work folder and name it")
    parser.add_argument("--show", action="store_true",
                        help="print each case's exit status, output size, time and the first"
                        " line of its errors")
    args = parser.parse_args()
    if args.only and args.write:
        parser.error("--only cannot be combined with --write: the table holds every case")
    for binary in (args.converter, args.reference):
        if binary and not os.access(binary, os.X_OK):
            parser.error(f"{binary} is no program that can be run")
    if not args.write and not args.reference and not os.path.isfile(args.table):
        parser.error(f"no table at {args.table}: make one with --write")
    return args


def main():
    args = parse_arguments()
    cases = all_cases()
    if args.only:
        cases = [c for c in cases if re.search(args.only, c.name)]
    work = tempfile.mkdtemp(prefix="documents-unchanged-")
    try:
        started = time.monotonic()
        pictures = os.path.join(work, "pictures")
        inputs = make_pictures(pictures)
        binaries = [args.converter] + ([args.reference] if args.reference else [])
        converters = [Converter(b, os.path.join(work, f"run{i}"), pictures, inputs)
                      for i, b in enumerate(binaries)]
        outcomes = run_all(converters, cases, args.jobs)
        seconds = time.monotonic() - started
        if args.show:
            show_outcomes(cases, outcomes[0])
        if args.write:
            hung = [c.name for c, o in zip(cases, outcomes[0]) if o.status == "timeout"]
            if hung:
                print(f"no table written: {', '.join(hung)} did not end")
                return 1
            write_table(args.write, cases, outcomes[0], inputs)
            print(f"{len(cases)} documents written to {args.write} in {seconds:.1f} s")
            return 0
        if args.reference:
            differing = report_against_reference(cases, outcomes[0], outcomes[1])
        else:
            recorded, expected = read_table(args.table)
            report_inputs(inputs, recorded)
            differing = report_against_table(cases, outcomes[0], expected)
            if not args.only:
                for name in sorted(set(expected) - {c.name for c in cases}):
                    print(f"{name}: in the table but no longer run")
                    differing += 1
        print(f"{len(cases)} documents compared, {differing} differ ({seconds:.1f} s)")
        return 1 if differing else 0
    finally:
        if args.keep:
            print(f"work folder kept: {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
