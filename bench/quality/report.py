"""The quality benchmark's scores and the tables it prints: the mean over the photos for every
setting, the targets by class, and with --verbose each photo's scores."""
from dataclasses import dataclass, field
from statistics import mean

from settings import ASCII_TWO, MONO, ONE_COLOUR, SYMBOLS

CLASSES = [SYMBOLS, ASCII_TWO, ONE_COLOUR, MONO]

# What Tessaro's best setting in a class must reach at 80 columns, on the mean of the photos:
# (least SSIM, most mean CIEDE2000 or None), and it must also beat the class's best peer.
TARGETS = {SYMBOLS: (0.92, 0.6), ASCII_TWO: (0.82, None), MONO: (0.42, None)}
TARGET_COLUMNS = 80


@dataclass
class Row:
    setting: object
    scores: dict = field(default_factory=dict)  # (photo, columns) -> (ssim, delta e)


class Results:
    def __init__(self, widths, photos):
        self.widths = widths
        self.photos = photos
        self.rows = {}
        self.notes = []

    def add(self, setting, photo, columns, ssim, delta_e):
        self.rows.setdefault(setting.name, Row(setting)).scores[(photo, columns)] = (ssim, delta_e)

    def note(self, text):
        self.notes.append(text)

    def partial(self, row):
        """Whether some photo was not scored at some width."""
        return len(row.scores) < len(self.photos) * len(self.widths)

    def mean(self, row, columns, which):
        """The mean score over the photos that were scored, and how many they were."""
        values = [row.scores[(p, columns)][which] for p in self.photos
                  if (p, columns) in row.scores]
        return (mean(values) if values else None), len(values)


def _cell(results, row, which, digits):
    parts = []
    for columns in results.widths:
        value, count = results.mean(row, columns, which)
        parts.append("–" if value is None else f"{value:.{digits}f}")
    return " / ".join(parts) + (" *" if results.partial(row) else "")


def _means_table(results):
    widths = " / ".join(str(w) for w in results.widths)
    lines = [f"| class | tool, setting | SSIM {widths} | ΔE00 {widths} |", "|---|---|---|---|"]
    for kind in CLASSES:
        rows = [r for r in results.rows.values() if r.setting.kind == kind]
        rows.sort(key=lambda r: -(results.mean(r, results.widths[0], 0)[0] or 0))
        for row in rows:
            lines.append(f"| {kind} | {row.setting.name} | {_cell(results, row, 0, 3)} | "
                         f"{_cell(results, row, 1, 2)} |")
    return lines


def _best(results, kind, tessaro):
    rows = [r for r in results.rows.values()
            if r.setting.kind == kind and (r.setting.tool == "tessaro") == tessaro]
    scored = [(results.mean(r, TARGET_COLUMNS, 0)[0], r) for r in rows]
    scored = [(s, r) for s, r in scored if s is not None]
    return max(scored, key=lambda sr: sr[0]) if scored else (None, None)


def _targets_table(results):
    if TARGET_COLUMNS not in results.widths:
        return []
    lines = [f"| class | target at {TARGET_COLUMNS} columns | Tessaro's best | best peer | met |",
             "|---|---|---|---|---|"]
    for kind, (least_ssim, most_delta_e) in TARGETS.items():
        ours, our_row = _best(results, kind, True)
        peer, peer_row = _best(results, kind, False)
        target = f"SSIM ≥ {least_ssim}" + (f", ΔE00 ≤ {most_delta_e}" if most_delta_e else "")
        peer_text = "–" if peer_row is None else f"{peer:.3f} ({peer_row.setting.name})"
        if our_row is None:
            lines.append(f"| {kind} | {target} | – | {peer_text} | not measured |")
            continue
        delta_e = results.mean(our_row, TARGET_COLUMNS, 1)[0]
        met = ours >= least_ssim and (most_delta_e is None or delta_e <= most_delta_e) and (
            peer is None or ours > peer)
        lines.append(f"| {kind} | {target} | {ours:.3f}, ΔE00 {delta_e:.2f} "
                     f"({our_row.setting.name}) | {peer_text} | {'yes' if met else 'no'} |")
    return lines


def _photo_table(results):
    lines = ["| tool, setting | " + " | ".join(results.photos) + " |",
             "|---|" + "---|" * len(results.photos)]
    for row in results.rows.values():
        cells = []
        for photo in results.photos:
            scores = [row.scores.get((photo, w)) for w in results.widths]
            ssims = " / ".join("–" if s is None else f"{s[0]:.2f}" for s in scores)
            first = scores[0]
            cells.append(ssims + ("" if first is None else f", ΔE {first[1]:.1f}"))
        lines.append(f"| {row.setting.name} | " + " | ".join(cells) + " |")
    return lines


def write_report(results, ssim_range, verbose=False):
    """The tables as Markdown."""
    out = [f"## Mean over the photos ({', '.join(results.photos)})", "",
           f"SSIM of luminance with a data range of {ssim_range:g}; ΔE00 after a blur of one "
           "cell. bench/quality/README.md says how each is drawn and scored.", ""]
    out += _means_table(results) + [""]
    if any(results.partial(row) for row in results.rows.values()):
        out += ["`*`: some photos were not scored; see the notes.", ""]
    targets = _targets_table(results)
    if targets:
        out += ["## Targets", ""] + targets + [""]
    if verbose:
        out += [f"## Each photo: SSIM {' / '.join(map(str, results.widths))}, "
                f"ΔE00 at {results.widths[0]}", ""]
        out += _photo_table(results) + [""]
    if results.notes:
        out += ["## Notes", ""] + [f"- {n}" for n in results.notes] + [""]
    return "\n".join(out)
