#!/usr/bin/env python3
"""The converter playing a picture that moves, beside chafa playing the same file, on a
pseudo-terminal of 160 × 51 cells (pictures of 160 columns and at most 50 lines):

    bench/animation/play_bench.py build/dev/src/cli/tessaro-convert [ROUNDS]

The clip (play_clip.py: 10 s at 25 fps, a pan and zoom across a Debian photo) is made once, in
$TMPDIR. Each round plays it with each program in turn (interleaved, so that the machine's
drifting speed falls on both alike), in block and quadrant symbols, 24-bit colour. For each it
reports the median CPU time per second of animation (user + system), the peak resident memory
(ru_maxrss, what `/usr/bin/time -v` reports) and the bytes written per frame drawn; for the
converter also how many of the 250 frames it drew (a frame whose turn comes over 250 ms late is
skipped, so a busy machine or an unoptimised build draws fewer, and spends less CPU) and what
writing a frame in full would cost (--frame of every 25th frame, written to a pipe in the same
look). Measure an optimised build on a quiet machine: only then is every frame drawn. Targets: the converter's CPU at most a third of chafa's, its bytes
at most 40 % of full frames', its memory at most 24 MiB. Exits 1 when one is missed."""
import fcntl
import os
import pty
import re
import statistics
import struct
import subprocess
import sys
import tempfile
import termios

HERE = os.path.dirname(os.path.abspath(__file__))
COLUMNS, ROWS, LINES = 160, 51, 50
SECONDS, FRAMES = 10.0, 250
ENV = dict(os.environ, LC_ALL="C.UTF-8", COLORTERM="truecolor", TERM="xterm-256color")


def clip():
    path = os.path.join(tempfile.gettempdir(), "tessaro-play-bench-pan.gif")
    if not os.path.exists(path):
        subprocess.run([sys.executable, os.path.join(HERE, "play_clip.py"), path], check=True)
    return path


# How the converter's frames after the first end: a move down to the line below the picture and
# a carriage return that no line feed follows.
LATER_FRAME = re.compile(rb"\x1b\[[0-9]+B\r(?!\n)")


def on_terminal(argv):
    """Runs argv with its standard streams on a new pty; gives (bytes read, CPU s, maxrss KiB,
    frames after the first that the converter drew)."""
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
    pid = os.fork()
    if pid == 0:
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        for fd in (0, 1, 2):
            os.dup2(slave, fd)
        os.close(master)
        os.execvpe(argv[0], argv, ENV)
    os.close(slave)
    received = bytearray()
    while True:
        try:
            chunk = os.read(master, 1 << 16)
        except OSError:  # EIO once the last descriptor of the terminal is closed
            break
        if not chunk:
            break
        received += chunk
    _, status, usage = os.wait4(pid, 0)
    os.close(master)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed ({os.waitstatus_to_exitcode(status)}): {' '.join(argv)}")
    return (len(received), usage.ru_utime + usage.ru_stime, usage.ru_maxrss,
            len(LATER_FRAME.findall(received)))


SGR = re.compile(r"\x1b\[([0-9;]*)m")


def cells_of(document):
    """The cells of an ansi document: each character with the colours in force, line by line."""
    cells = []
    for line in document.decode("utf-8").split("\n"):
        pen, row, at = "", [], 0
        for match in SGR.finditer(line):
            row += [(c, pen) for c in line[at:match.start()]]
            pen = "" if match.group(1) in ("", "0") else pen + ";" + match.group(1)
            at = match.end()
        row += [(c, pen) for c in line[at:]]
        cells.append(row)
    return cells


def frame_document(converter, path, look, frame):
    return subprocess.run([converter, *look, "-w", str(COLUMNS), "--cell-aspect", "0.5",
                           "--frame", str(frame), path],
                          env=ENV, check=True, capture_output=True).stdout


def changed_cells(converter, path, look):
    """The floor of any redraw of changed cells: the share of cells that differ between a frame
    and the next, over neighbouring pairs across the clip."""
    changed = total = 0
    for frame in range(1, FRAMES, 25):
        before, after = (cells_of(frame_document(converter, path, look, f))
                         for f in (frame, frame + 1))
        for old, new in zip(before, after):
            total += max(len(old), len(new))
            changed += sum(a != b for a, b in zip(old, new)) + abs(len(old) - len(new))
    return changed / max(total, 1)


def full_frame_bytes(converter, path, look):
    sizes = []
    for frame in range(1, FRAMES + 1, 25):
        out = subprocess.run([converter, *look, "-w", str(COLUMNS), "--cell-aspect", "0.5",
                              "--frame", str(frame), path],
                             env=ENV, check=True, capture_output=True).stdout
        sizes.append(len(out))
    return statistics.mean(sizes)


def main():
    converter = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    path = clip()
    look = ["-f", "ansi", "--symbols", "block,quad", "--background", "dark", "-o", "-"]
    cases = {
        "tessaro-convert": [converter, *look, path],
        "chafa": ["chafa", "--symbols", "block+quad", "-c", "full", "--size",
                  f"{COLUMNS}x{LINES}", "--duration", "0", path],
    }
    results = {name: [] for name in cases}
    for _ in range(rounds):
        for name, argv in cases.items():
            results[name].append(on_terminal(argv))
    full = full_frame_bytes(converter, path, look)
    floor = changed_cells(converter, path, look)
    print(f"{'program':<16} {'CPU s / s':>10} {'peak MiB':>9} {'bytes / frame':>14} {'drawn':>6}")
    figures = {}
    for name, runs in results.items():
        cpu = statistics.median(r[1] for r in runs) / SECONDS
        rss = max(r[2] for r in runs) / 1024
        drawn = statistics.median(r[3] for r in runs) + 1 if name == "tessaro-convert" else FRAMES
        # Bytes per frame drawn: a frame skipped for being late writes nothing.
        per_frame = statistics.median(r[0] for r in runs) / drawn
        figures[name] = (cpu, rss, per_frame)
        print(f"{name:<16} {cpu:>10.3f} {rss:>9.1f} {per_frame:>14.0f} {drawn:>6.0f}")
    print(f"{'full frames':<16} {'':>10} {'':>9} {full:>14.0f}")
    print(f"floor: {floor:.1%} of the cells change from one frame to the next; rewriting only "
          "those cannot write a smaller share of a full frame")
    ours, chafa = figures["tessaro-convert"], figures["chafa"]
    checks = [
        ("CPU at most a third of chafa's", ours[0] <= chafa[0] / 3, ours[0] / chafa[0]),
        ("bytes at most 40 % of full frames' (floor above)", ours[2] <= 0.4 * full,
         ours[2] / full),
        ("peak memory at most 24 MiB", ours[1] <= 24, ours[1]),
    ]
    missed = False
    for what, met, figure in checks:
        print(f"{'met' if met else 'MISSED':<7} {what} ({figure:.2f})")
        missed |= not met
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
