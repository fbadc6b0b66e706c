"""The tools and settings the quality benchmark compares, and how each is run on one grid.

Every setting draws the same grid: `columns` x `rows` cells, where rows follows from the photo's
aspect ratio at a cell aspect of 0.5, as the converter counts it. Each belongs to a class, and the
targets compare Tessaro with the best peer in each class.

To measure another Tessaro setting, add a line to TESSARO. A setting whose options the converter
does not know (by its --help) is skipped with a note, so the list can run ahead of the converter.
"""
import os
import shutil
import subprocess
from dataclasses import dataclass, field

SYMBOLS = "symbols, two colours"
ASCII_TWO = "ASCII, two colours"
ONE_COLOUR = "one colour per cell"
MONO = "monochrome"


@dataclass
class Setting:
    tool: str           # "tessaro", or the peer's program
    label: str          # as the table shows it
    kind: str           # one of the classes above
    args: list
    page: bool = False  # an HTML page (drawn by Chromium) rather than text for a terminal
    needs: list = field(default_factory=list)  # converter options that must be in its --help
    jpeg: bool = False  # reads the photo as a JPEG (photos.prepare) instead of the PNG

    @property
    def name(self):
        return f"{self.tool} {self.label}"


def _tessaro(label, kind, args, needs=(), page=False, jpeg=False):
    return Setting("tessaro", label, kind, args, page, list(needs), jpeg)


def _symbols(sets, kind=SYMBOLS, extra=(), needs=(), jpeg=False):
    args = ["--symbols", sets, *extra]
    label = " ".join(args) + (" (JPEG)" if jpeg else "")
    return _tessaro(label, kind, args, ["--symbols", *needs], jpeg=jpeg)


TESSARO = [
    # The seed's looks, which must stay as they are.
    _tessaro("-m ascii --invert", ONE_COLOUR, ["-m", "ascii", "--invert"]),
    _tessaro("-m ascii --ramp-kind fitted", ONE_COLOUR, ["-m", "ascii", "--ramp-kind", "fitted"]),
    _tessaro("-m ascii --ramp-kind fitted --invert", ONE_COLOUR,
             ["-m", "ascii", "--ramp-kind", "fitted", "--invert"]),
    _tessaro("-m mono --invert", MONO, ["-m", "mono", "--invert"]),
    _tessaro("-m mono --ramp-kind fitted --invert", MONO,
             ["-m", "mono", "--ramp-kind", "fitted", "--invert"]),
    _tessaro("-f html -m ascii (page)", ONE_COLOUR, ["-m", "ascii"], page=True),
    # The seed's ramps over each cell's area.
    _tessaro("-m ascii --invert --sample area", ONE_COLOUR,
             ["-m", "ascii", "--invert", "--sample", "area"], ["--sample"]),
    _tessaro("-m ascii --ramp-kind fitted --invert --sample area", ONE_COLOUR,
             ["-m", "ascii", "--ramp-kind", "fitted", "--invert", "--sample", "area"], ["--sample"]),
    # Shapes and two colours per cell.
    _symbols("block"),
    _symbols("quad"),
    _symbols("sextant"),
    _symbols("braille"),
    _symbols("block,quad"),
    _symbols("block,quad,sextant"),
    _symbols("ascii,block,quad,sextant"),
    _symbols("ascii", ASCII_TWO),
    # Fewer colours, for older terminals.
    _symbols("block", extra=["--palette", "256"], needs=["--palette"]),
    _symbols("block", extra=["--palette", "256", "--dither", "diffusion"],
             needs=["--palette", "--dither"]),
    _symbols("block", extra=["--palette", "16", "--dither", "diffusion"],
             needs=["--palette", "--dither"]),
    # One colour per cell, on the terminal's own background.
    _symbols("ascii", ONE_COLOUR, extra=["--fg-only"], needs=["--fg-only"]),
    _symbols("ascii", ONE_COLOUR, extra=["--fg-only", "--background", "dark"],
             needs=["--fg-only", "--background"]),
    _symbols("block,quad,sextant", ONE_COLOUR, extra=["--fg-only", "--background", "dark"],
             needs=["--fg-only", "--background"]),
    # In tone alone, drawn in the terminal's own colours, which are light on dark.
    _symbols("block", MONO, extra=["-m", "mono", "--background", "dark"], needs=["--background"]),
    _symbols("block,quad,sextant", MONO, extra=["-m", "mono", "--background", "dark"],
             needs=["--background"]),
    _symbols("ascii", MONO, extra=["-m", "mono", "--background", "dark"], needs=["--background"]),
    _symbols("braille", MONO, extra=["-m", "mono", "--background", "dark", "--dither", "diffusion"],
             needs=["--background", "--dither"]),
    # A JPEG's areas for the symbols: averaged from its reduced decode (the default), and from its
    # full decode in linear light (--sample area).
    _symbols("block,quad", jpeg=True),
    _symbols("block,quad", extra=["--sample", "area"], needs=["--sample"], jpeg=True),
    _symbols("block,quad,sextant", jpeg=True),
    _symbols("block,quad,sextant", extra=["--sample", "area"], needs=["--sample"], jpeg=True),
    # The same styles as pages.
    _tessaro("-f html --symbols block (page)", SYMBOLS, ["--symbols", "block"], ["--symbols"],
             page=True),
    _tessaro("-f html --symbols ascii (page)", ASCII_TWO, ["--symbols", "ascii"], ["--symbols"],
             page=True),
]

PEERS = [
    Setting("chafa", "default symbols", SYMBOLS, []),
    Setting("chafa", "--symbols ascii", ASCII_TWO, ["--symbols", "ascii"]),
    Setting("chafa", "--fg-only", ONE_COLOUR, ["--fg-only"]),
    Setting("chafa", "--colors none", MONO, ["--colors", "none"]),
    Setting("jp2a", "--colors --fill", ASCII_TWO, ["--colors", "--color-depth=24", "--fill"]),
    Setting("jp2a", "--colors", ONE_COLOUR, ["--colors", "--color-depth=24"]),
    Setting("jp2a", "(mono)", MONO, []),
    Setting("img2txt", "(16 colours)", ASCII_TWO, []),
]


class Runner:
    """Runs settings on one grid and returns the document's bytes."""

    def __init__(self, convert):
        self.convert = convert
        self.help = subprocess.run([convert, "--help"], capture_output=True, text=True,
                                   check=True).stdout

    def missing(self, setting):
        """Why the setting cannot run here, or None when it can."""
        if setting.tool == "tessaro":
            absent = [o for o in setting.needs if o not in self.help]
            return f"the converter has no {', '.join(absent)}" if absent else None
        return None if shutil.which(setting.tool) else f"{setting.tool} is not installed"

    def run(self, setting, photo, columns, rows, out):
        """Writes the setting's document for the photo to out (a path without extension);
        returns the path written."""
        path = out + (".html" if setting.page else ".ans")
        if setting.tool == "tessaro":
            form = ["-f", "html"] if setting.page else ["-f", "ansi", "--color", "always"]
            command = [self.convert, "-q", *form, *setting.args, "-w", str(columns),
                       "--cell-aspect", "0.5", "-o", path, photo]
            # Symbols are written in UTF-8, which the converter takes from the locale.
            env = dict(os.environ, COLORTERM="truecolor", LC_ALL="C.UTF-8")
            env.pop("NO_COLOR", None)
            _run(command, env=env)
            return path
        command = {
            "chafa": ["chafa", "-f", "symbols", "--colors", "full", "--size",
                      f"{columns}x{rows}", "--stretch", *setting.args, photo],
            "jp2a": ["jp2a", f"--size={columns}x{rows}", "--background=dark", *setting.args,
                     photo],
            "img2txt": ["img2txt", "-W", str(columns), "-H", str(rows), "-f", "utf8",
                        *setting.args, photo],
        }[setting.tool]
        with open(path, "wb") as f:
            f.write(_run(command))
        return path


def _run(command, env=None):
    done = subprocess.run(command, capture_output=True, env=env, timeout=300)
    if done.returncode != 0:
        message = done.stderr.decode(errors="replace").strip().splitlines()
        raise RuntimeError(message[-1] if message else f"exit status {done.returncode}")
    return done.stdout
