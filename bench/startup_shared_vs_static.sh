#!/usr/bin/env bash
# What linking the shared libraries costs the converter's start, and whether the glyph cache wins
# it back: the converter built with the shared libraries (the default) against one built with
# the static archives (TESSARO_STATIC_CONVERTER), starting (--version) and converting a small
# 320x200 JPEG at 80 columns in the ascii mode, whose ramp is measured from the font.
#
# The TIFF cases show what a picture of a rarer kind costs: the shared converter loads its reader
# module (with libtiff and the libraries it brings) only then, so its TIFF start is measured
# against its own JPEG start; the static one has every reader linked in.
#
# "no cache" runs with XDG_CACHE_HOME in /proc, where no cache can be read or written, so the
# font is measured at every start as it was before the cache; "warm cache" reads the ink from a
# cache the warm-up rounds filled. Every case runs through env(1), so all pay the same extra exec.
#
# Run after building both converters:
#   cmake --preset release && cmake --build --preset release --target tessaro-convert bench_picture
#   cmake --preset release -B build/release-static -DTESSARO_STATIC_CONVERTER=ON
#   cmake --build build/release-static --target tessaro-convert
#   bench/startup_shared_vs_static.sh [SHARED_BUILD [STATIC_BUILD]]
# Environment: RUNS (rounds, default 40).
# Target: the shared converter with a warm cache at most as slow as the static one without it.
# Exits 1 when the target is missed, 2 when a tool is missing.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
shared=$(cd "${1:-$top/build/release}" && pwd)
static=$(cd "${2:-$top/build/release-static}" && pwd)
runs=${RUNS:-40}

maker=$shared/bench/cli/bench_picture
for tool in "$shared/src/cli/tessaro-convert" "$static/src/cli/tessaro-convert" "$maker"; do
  [ -x "$tool" ] || { echo "missing $tool: build both converters first" >&2; exit 2; }
done
for tool in cjpeg python3 /usr/bin/time readelf; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 2; }
done
if ! readelf -d "$static/src/cli/tessaro-convert" | grep -q 'NEEDED.*libc\.so' ||
   readelf -d "$static/src/cli/tessaro-convert" | grep -q 'NEEDED.*libpng'; then
  echo "$static/src/cli/tessaro-convert is not linked with the static archives" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tessaro-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$maker" 320 200 "$work/small.ppm" "$work/small.png"
cjpeg -quality 90 -outfile "$work/small.jpg" "$work/small.ppm"
# The same picture as an uncompressed RGB TIFF (one strip): its decoding costs little, so its
# start shows.
python3 - "$work/small.ppm" "$work/small.tif" <<'PY'
import re, struct, sys
data = open(sys.argv[1], "rb").read()
header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
width, height = int(header[1]), int(header[2])
pixels = data[header.end():header.end() + width * height * 3]
SHORT, LONG = 3, 4
entries = [(256, LONG, width), (257, LONG, height), (258, SHORT, 8), (259, SHORT, 1),
           (262, SHORT, 2), (273, LONG, 8), (277, SHORT, 3), (278, LONG, height),
           (279, LONG, len(pixels))]
ifd = struct.pack("<H", len(entries))
for tag, kind, value in entries:
    field = struct.pack("<HH", value, 0) if kind == SHORT else struct.pack("<I", value)
    ifd += struct.pack("<HHI", tag, kind, 1) + field
with open(sys.argv[2], "wb") as out:
    out.write(struct.pack("<2sHI", b"II", 42, 8 + len(pixels)) + pixels + ifd + b"\0" * 4)
PY

warm="env XDG_CACHE_HOME=$work/cache"
none="env XDG_CACHE_HOME=/proc/no-cache"
jpeg="-q -m ascii -w 80 -o $work/out.html $work/small.jpg"
tiff="-q -m ascii -w 80 -o $work/out.html $work/small.tif"
# name|floor name|target ratio|RSS limit MiB (0: none)|command
cases=(
  "static --version|||0|$none $static/src/cli/tessaro-convert --version"
  "shared --version|static --version||0|$none $shared/src/cli/tessaro-convert --version"
  "static jpg no cache|||0|$none $static/src/cli/tessaro-convert $jpeg"
  "shared jpg warm cache|static jpg no cache|1.0|0|$warm $shared/src/cli/tessaro-convert $jpeg"
  "shared jpg no cache|static jpg no cache||0|$none $shared/src/cli/tessaro-convert $jpeg"
  "static jpg warm cache|static jpg no cache||0|$warm $static/src/cli/tessaro-convert $jpeg"
  "static tif warm cache|static jpg warm cache||0|$warm $static/src/cli/tessaro-convert $tiff"
  "shared tif warm cache|shared jpg warm cache||0|$warm $shared/src/cli/tessaro-convert $tiff"
)
printf '%s\n' "${cases[@]}" >"$work/cases.txt"
echo "measuring ${#cases[@]} cases in $runs interleaved rounds ..." >&2
python3 "$top/bench/interleaved_runs.py" "$work/cases.txt" "$runs" "$work/out.html"
