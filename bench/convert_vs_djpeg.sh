#!/usr/bin/env bash
# How fast tessaro-convert turns a large photo into a character picture, measured against the
# decoders it stands on: libjpeg-turbo's djpeg decoding the whole JPEG, and a plain libpng decode
# of the PNG (bench/cli/PngDecode.cpp). The converter decodes only what its sampling reads, so at
# 80 columns it should beat a full JPEG decode clearly, and at 1000 columns or for PNG (which has
# to be inflated whole) stay close to it. The same JPEG is also written as 24-bit ANSI text for a
# terminal, at 80 and 200 columns and at 80 with a terminal's cell aspect of 0.5 (half the lines).
#
# Where the time goes (perf, ANSI at 80 columns): every block's Huffman codes must be decoded even
# in rows nobody wants, most of the converter's time. "jpeg entropy only" measures that floor of
# any exact decode (bench/cli/JpegEntropyFloor.cpp); it cannot go without changing the decoded
# pixels, which every document shows exactly. On top come the rows each sampled line needs (only
# the blocks under sampled columns are transformed), starting the program, and writing the
# document. Measuring the font runs on a second thread alongside the decode. In the area and
# symbol cases the averaging and the matching run on a second thread too (RowPipeline), so on two
# processors the symbols' wall time comes near libjpeg's own scaled decode ("djpeg -scale 1/8",
# "1/4"), and the exact area averages' near a full decode, while their CPU time still counts both
# threads.
#
# Run after an optimised build:
#   cmake --preset release && cmake --build --preset release
#   bench/convert_vs_djpeg.sh [BUILD_DIR]        (default build/release)
# Environment: RUNS (rounds, default 30), WIDTH/HEIGHT (picture, 6000x4000), SYMBOLS (the symbol
# sets of the two symbol cases, default block,quad: the terminal's default look), BASELINE (the
# build folder of another version: its converter runs the ramp and symbol cases in the same
# rounds, as "before: ...", so a change is measured against the machine's noise of that run).
#
# Makes a photo-like 6000x4000 picture (bench_picture: gradients, blobs, noise) as a PPM, encodes
# it with cjpeg -quality 90 and as a PNG, all in a temporary folder removed at the end. The cases
# run in interleaved rounds (bench/interleaved_runs.py: every case once per round, so a drift in
# the machine's speed falls on all of them alike); median wall time and CPU time, and peak memory,
# come from the processes' own accounting. Prints one table:
#   case | median ms | ratio to its floor | peak RSS MiB | CPU ms (user+system) | target
# The converter writes its document to a fresh file in the temporary folder, as a first conversion
# does: replacing an existing document makes ext4 write the new one out at the rename (its guard
# against empty files after a crash), which costs about 50 ms for the 19 MB of 1000 columns and
# is the file system's time, not the converter's.
# "djpeg -scale 1/8" and "1/4" are libjpeg's own decode at the DCT scales the symbol styles choose:
# the floor of any decode that keeps their pixels exact.
# Area sampling (--sample area, one average per cell) at 80 and 160 columns and cell aspect 0.5
# averages the picture's own pixels in linear light, so it decodes the JPEG whole, every block
# transformed, upsampled and converted, and averages all 24 million pixels: its floor is the full
# decode. A decode at a reduced scale (a block's DC term alone at 1/8) averages each block's coded
# values, not its light, which a single bright pixel in a dark block shows (a star: 4 instead of
# 34); no partial scale is exact for every picture. The symbol styles average such a reduced
# decode (the 8x12 areas of a cell need 1/8 at 80 columns, 1/4 at 160); "symbols exact" are the
# same with --sample area, the exact averages of the full decode. chafa, the peer tool, draws the
# same grids when it is installed (Debian package chafa), without a target.
# Targets: JPEG at 80 columns <= 0.6x djpeg and <= 16 MiB; JPEG at 1000 columns <= 1.2x djpeg;
# PNG <= 1.2x the libpng decode; ANSI at 80 columns <= 0.55x djpeg and <= 9.5 MiB; area sampling
# <= 2.2x djpeg at 80 and 160 columns, each <= 24 MiB; the symbol styles <= 0.5x djpeg at
# 80 columns and <= 0.7x at 160, each <= 24 MiB.
# Exits 1 when a target is missed, 2 when a tool is missing.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/release}
build=$(cd "$build" && pwd)
runs=${RUNS:-30}
width=${WIDTH:-6000}
symbols=${SYMBOLS:-block,quad}
height=${HEIGHT:-4000}

convert=$build/src/cli/tessaro-convert
maker=$build/bench/cli/bench_picture
pngdecode=$build/bench/cli/png_decode
entropy=$build/bench/cli/jpeg_entropy_floor
for tool in "$convert" "$maker" "$pngdecode" "$entropy"; do
  [ -x "$tool" ] || { echo "missing $tool: build the release preset first" >&2; exit 2; }
done
for tool in djpeg cjpeg python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tessaro-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "making a ${width}x${height} photo-like picture in $work ..." >&2
"$maker" "$width" "$height" "$work/photo.ppm" "$work/photo.png"
cjpeg -quality 90 -outfile "$work/photo.jpg" "$work/photo.ppm"
rm "$work/photo.ppm"

# The terminal's colours for the ANSI cases: 24-bit, the longest sequences.
export COLORTERM=truecolor
unset NO_COLOR

# name|floor name|target ratio|RSS limit MiB (0: none)|command
cases=(
  "djpeg full decode|||0|djpeg -outfile /dev/null $work/photo.jpg"
  "jpeg entropy only|djpeg full decode||0|$entropy $work/photo.jpg"
  "djpeg -scale 1/8|djpeg full decode||0|djpeg -scale 1/8 -outfile /dev/null $work/photo.jpg"
  "djpeg -scale 1/4|djpeg full decode||0|djpeg -scale 1/4 -outfile /dev/null $work/photo.jpg"
  "convert jpg -w 80|djpeg full decode|0.6|16|$convert -q -m ascii -w 80 -o $work/out.html $work/photo.jpg"
  "convert jpg -w 1000|djpeg full decode|1.2|0|$convert -q -m ascii -w 1000 -o $work/out.html $work/photo.jpg"
  "libpng decode|||0|$pngdecode $work/photo.png"
  "convert png -w 80|libpng decode|1.2|0|$convert -q -m ascii -w 80 -o $work/out.html $work/photo.png"
  "convert png -w 1000|libpng decode|1.2|0|$convert -q -m ascii -w 1000 -o $work/out.html $work/photo.png"
  "ansi jpg -w 80|djpeg full decode|0.55|9.5|$convert -q -f ansi -m ascii -w 80 -o $work/out.ans $work/photo.jpg"
  "ansi jpg -w 200|djpeg full decode||0|$convert -q -f ansi -m ascii -w 200 -o $work/out.ans $work/photo.jpg"
  "ansi -w 80 aspect .5|djpeg full decode||0|$convert -q -f ansi -m ascii -w 80 --cell-aspect 0.5 -o $work/out.ans $work/photo.jpg"
  "area ansi -w 80 .5|djpeg full decode|2.2|24|$convert -q -f ansi -m ascii -w 80 --cell-aspect 0.5 --sample area -o $work/out.ans $work/photo.jpg"
  "area ansi -w 160 .5|djpeg full decode|2.2|24|$convert -q -f ansi -m ascii -w 160 --cell-aspect 0.5 --sample area -o $work/out.ans $work/photo.jpg"
  "symbols -w 80 .5|djpeg full decode|0.5|24|$convert -q -f ansi --symbols $symbols -w 80 --cell-aspect 0.5 -o $work/out.ans $work/photo.jpg"
  "symbols -w 160 .5|djpeg full decode|0.7|24|$convert -q -f ansi --symbols $symbols -w 160 --cell-aspect 0.5 -o $work/out.ans $work/photo.jpg"
  "symbols exact -w 80 .5|djpeg full decode||0|$convert -q -f ansi --symbols $symbols --sample area -w 80 --cell-aspect 0.5 -o $work/out.ans $work/photo.jpg"
  "symbols exact -w 160 .5|djpeg full decode||0|$convert -q -f ansi --symbols $symbols --sample area -w 160 --cell-aspect 0.5 -o $work/out.ans $work/photo.jpg"
)
if [ -n "${BASELINE:-}" ]; then
  before=$(cd "$BASELINE" && pwd)/src/cli/tessaro-convert
  [ -x "$before" ] || { echo "missing $before: build BASELINE's release preset first" >&2; exit 2; }
  for entry in "${cases[@]}"; do
    case "$entry" in
      "convert jpg -w 80|"* | "convert jpg -w 1000|"* | "ansi jpg -w 80|"* | "symbols -w "*)
        IFS='|' read -r name floor _ _ command <<<"$entry"
        cases+=("before: $name|$floor||0|${command/#$convert/$before}") ;;
    esac
  done
fi
# chafa draws the same grids (80x27 and 160x53 cells) when it is installed; it is measured, not
# held to a target.
if command -v chafa >/dev/null; then
  chafa=$(command -v chafa)
  cases+=(
    "chafa -s 80x27|djpeg full decode||0|$chafa -f symbols -c full --animate off --stretch -s 80x27 $work/photo.jpg"
    "chafa -s 160x53|djpeg full decode||0|$chafa -f symbols -c full --animate off --stretch -s 160x53 $work/photo.jpg"
  )
else
  echo "chafa not installed: its cases are left out" >&2
fi

printf '%s\n' "${cases[@]}" >"$work/cases.txt"
echo "measuring ${#cases[@]} cases in $runs interleaved rounds ..." >&2
python3 "$top/bench/interleaved_runs.py" "$work/cases.txt" "$runs" "$work/out.html" "$work/out.ans"
