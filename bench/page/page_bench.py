#!/usr/bin/env python3
"""What a styled page costs: its size beside the peers' HTML and beside an older converter's
page, the time its fonts add, and the time a PNG export takes beyond the conversion.

    bench/page/page_bench.py bytes --convert CONVERT [--baseline OLD_CONVERT]
    bench/page/page_bench.py embed --convert CONVERT [--baseline OLD_CONVERT] [--runs N]
    bench/page/page_bench.py png   --convert CONVERT [--runs N]

bench/page/README.md says what each measures, on which photos, and the targets.
"""
import argparse
import os
import shlex
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(HERE, "..", "quality"))

from interleaved_runs import WARMUP_ROUNDS, run_once  # noqa: E402
from photos import PHOTOS, prepare, rows_for  # noqa: E402

COLUMNS = 80
# The styled looks a page is written in: the window's "Blocks, two colours" and the finer sets.
STYLED = ["block,quad", "sextant", "braille", "octant"]
# The photo the timings convert: 512 x 512 px, so that decoding it, which the fonts do not
# change, is a small part of each run and the difference stands out of the noise.
TIMED_PHOTO = "astronaut"
EMBED_TARGET_MS = 5.0
PNG_COLUMNS, PNG_ROWS = 160, 50
PNG_TARGET_MS = 60.0


def environment(cache):
    """UTF-8 for the symbols, 24-bit colour for the terminal form, and a cache of our own so
    that the first (warm-up) run fills it and the timed runs find it warm."""
    return dict(os.environ, LC_ALL="C.UTF-8", COLORTERM="truecolor", XDG_CACHE_HOME=cache)


def supports(convert, symbols):
    """Whether this converter knows the symbol set (an older one may not)."""
    return subprocess.run([convert, "--symbols", symbols, "--ramp"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


def styled_page(convert, symbols, source, out, env):
    return [convert, "-q", "-f", "html", "--symbols", symbols, "-w", str(COLUMNS),
            "--cell-aspect", "0.5", "-o", out, source]


def peers(source, out, rows):
    """The peers' HTML at the same grid: jp2a in two colours per cell (its nearest to a styled
    page), img2txt in its own colours."""
    return {
        "jp2a --html --colors --fill": ["jp2a", f"--size={COLUMNS}x{rows}", "--html", "--colors",
                                        "--color-depth=24", "--fill", source],
        "img2txt -f html": ["img2txt", "-W", str(COLUMNS), "-H", str(rows), "-f", "html", source],
    }


def write(command, out, env):
    """Runs command, its document going to out (from standard output if it does not name out);
    returns the document's size, or None when the program is missing or fails."""
    try:
        with open(out, "wb") as stdout:
            done = subprocess.run(command, stdout=stdout, stderr=subprocess.DEVNULL, env=env)
    except FileNotFoundError:
        return None
    return os.path.getsize(out) if done.returncode == 0 else None


def bytes_per_cell(args):
    with tempfile.TemporaryDirectory(prefix="page-bytes-") as work:
        env = environment(os.path.join(work, "cache"))
        sizes = {}  # name -> list of (bytes, cells)
        for photo in PHOTOS:
            if not os.path.exists(photo.path):
                print(f"left out {photo.name}: install {photo.package}")
                continue
            source, image = prepare(photo, work)
            rows = rows_for(image.size, COLUMNS)
            out = os.path.join(work, "out.html")
            commands = {}
            for label, convert in (("tessaro", args.convert), ("baseline", args.baseline)):
                for symbols in STYLED:
                    if convert and supports(convert, symbols):
                        commands[f"{label} --symbols {symbols}"] = styled_page(
                            convert, symbols, source, out, env)
            commands.update(peers(source, out, rows))
            for name, command in commands.items():
                size = write(command, out, env)
                if size is not None:
                    sizes.setdefault(name, []).append((size, COLUMNS * rows))
        print(f"{'document':<34} {'bytes per cell':>15} {'mean bytes':>11}  photos")
        for name, pairs in sizes.items():
            per_cell = statistics.mean(size / cells for size, cells in pairs)
            mean = statistics.mean(size for size, _ in pairs)
            print(f"{name:<34} {per_cell:>15.1f} {mean:>11.0f}  {len(pairs)}")
    return 0


def timed_source(work):
    photo = next(p for p in PHOTOS if p.name == TIMED_PHOTO)
    if not os.path.exists(photo.path):
        sys.exit(f"install {photo.package}: the timings convert its {photo.name} photo")
    return prepare(photo, work)


def interleaved(cases, runs, env):
    """Median wall and processor time in ms of each case (name -> argv), in interleaved rounds."""
    devnull = os.open(os.devnull, os.O_WRONLY)
    os.environ.update(env)  # run_once starts its children in this process's environment
    samples = {name: [] for name in cases}
    for round_no in range(WARMUP_ROUNDS + runs):
        for name, argv in cases.items():
            sample = run_once(argv, devnull, [])
            if round_no >= WARMUP_ROUNDS:
                samples[name].append(sample)
    return {name: (statistics.median(w for w, _ in s), statistics.median(c for _, c in s))
            for name, s in samples.items()}


def report(medians, added, floor, target):
    """Prints the medians and what added costs beyond floor. The target is held on processor
    time: one picture is one worker, and on a machine shared with other work the wall time of a
    run of a few hundred ms wanders by more than the few ms measured."""
    print(f"{'case':<44} {'wall ms':>8} {'cpu ms':>8}")
    for name, (wall, cpu) in medians.items():
        print(f"{name:<44} {wall:>8.1f} {cpu:>8.1f}")
    wall = medians[added][0] - medians[floor][0]
    cpu = medians[added][1] - medians[floor][1]
    ok = cpu <= target
    print(f"added: {cpu:+.1f} ms processor time, {wall:+.1f} ms wall ({added} beyond {floor}), "
          f"target <= {target:g} ms: {'ok' if ok else 'MISSED'}")
    return 0 if ok else 1


def embed_time(args):
    with tempfile.TemporaryDirectory(prefix="page-embed-") as work:
        env = environment(os.path.join(work, "cache"))
        source, _ = timed_source(work)
        grid = ["-q", "--symbols", "block,quad", "-w", str(COLUMNS), "--cell-aspect", "0.5"]
        cases = {
            "page with its fonts (html)": [args.convert, *grid, "-f", "html",
                                           "-o", os.path.join(work, "a.html"), source],
            "same cells for a terminal (ansi)": [args.convert, *grid, "-f", "ansi",
                                                 "--color", "always", "-o", "-", source],
        }
        if args.baseline:
            cases["older page, no fonts (html)"] = [args.baseline, *grid, "-f", "html",
                                                   "-o", os.path.join(work, "b.html"), source]
        medians = interleaved(cases, args.runs, env)
        floor = "older page, no fonts (html)" if args.baseline else \
            "same cells for a terminal (ansi)"
        return report(medians, "page with its fonts (html)", floor, EMBED_TARGET_MS)


def png_time(args):
    with tempfile.TemporaryDirectory(prefix="page-png-") as work:
        env = environment(os.path.join(work, "cache"))
        source, image = timed_source(work)
        # The cell aspect that makes the scaled picture PNG_ROWS lines high at PNG_COLUMNS.
        scaled = image.height * PNG_COLUMNS // image.width
        grid = ["-q", "--symbols", "block,quad", "-w", str(PNG_COLUMNS),
                "--cell-aspect", repr(PNG_ROWS / scaled)]
        out = os.path.join(work, "out.png")
        cases = {
            "png": [args.convert, *grid, "-f", "png", "-o", out, source],
            "the same conversion (ansi)": [args.convert, *grid, "-f", "ansi", "--color", "always",
                                           "-o", "-", source],
        }
        if subprocess.run(cases["png"], env=env, stderr=subprocess.PIPE).returncode != 0:
            sys.exit(f"this converter writes no PNG: {shlex.join(cases['png'])}")
        from PIL import Image
        size = Image.open(out).size
        print(f"PNG of {size[0]} x {size[1]} px")
        return report(interleaved(cases, args.runs, env), "png", "the same conversion (ansi)",
                      PNG_TARGET_MS)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("measure", choices=["bytes", "embed", "png"])
    parser.add_argument("--convert", required=True, help="the tessaro-convert to measure")
    parser.add_argument("--baseline", help="an older tessaro-convert to set beside it")
    parser.add_argument("--runs", type=int, default=30, help="timed rounds (default 30)")
    args = parser.parse_args()
    return {"bytes": bytes_per_cell, "embed": embed_time, "png": png_time}[args.measure](args)


if __name__ == "__main__":
    sys.exit(main())
