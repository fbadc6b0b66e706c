#!/usr/bin/env bash
# How fast tessaro-convert turns a large photo into a character picture, measured against the
# decoders it stands on: libjpeg-turbo's djpeg decoding the whole JPEG, and a plain libpng decode
# of the PNG (bench/cli/PngDecode.cpp). The converter decodes only what its sampling reads, so at
# 80 columns it should beat a full JPEG decode clearly, and at 1000 columns or for PNG (which has
# to be inflated whole) stay close to it. The same JPEG is also written as 24-bit ANSI text for a
# terminal, at 80 and 200 columns and at 80 with a terminal's cell aspect of 0.5 (half the lines).
# All cases run in one go, so the machine's load hits every one alike.
#
# Where the time goes (callgrind and perf, 80 columns): every block's Huffman codes must be decoded
# even in rows nobody wants, about 45% of djpeg's instructions, and each sampled line costs the
# inverse DCT of the iMCU rows that smooth chroma upsampling reads; neither can go without changing
# the decoded pixels, which every document shows exactly. Starting the program (23 shared
# libraries) and measuring the font come on top, about 8 ms each.
#
# Run after an optimised build:
#   cmake --preset release && cmake --build --preset release
#   bench/convert_vs_djpeg.sh [BUILD_DIR]        (default build/release)
# Environment: RUNS (hyperfine runs per case, default 10), WIDTH/HEIGHT (picture, 6000x4000).
#
# Makes a photo-like 6000x4000 picture (bench_picture: gradients, blobs, noise) as a PPM, encodes
# it with cjpeg -quality 90 and as a PNG, all in a temporary folder removed at the end. Median
# wall time comes from hyperfine, peak memory from /usr/bin/time -v. Prints one table:
#   case | median ms | ratio to its floor | peak RSS MiB | CPU ms (user+system) | target
# The converter writes its document to a fresh file in the temporary folder, as a first conversion
# does: replacing an existing document makes ext4 write the new one out at the rename (its guard
# against empty files after a crash), which costs about 50 ms for the 19 MB of 1000 columns and
# is the file system's time, not the converter's.
# Targets: JPEG at 80 columns <= 0.6x djpeg and <= 16 MiB; JPEG at 1000 columns <= 1.2x djpeg;
# PNG <= 1.2x the libpng decode; ANSI at 80 columns <= 0.55x djpeg and <= 9.5 MiB. Exits 1 when a target is missed, 2 when a tool is missing.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/release}
build=$(cd "$build" && pwd)
runs=${RUNS:-10}
width=${WIDTH:-6000}
height=${HEIGHT:-4000}

convert=$build/src/cli/tessaro-convert
maker=$build/bench/cli/bench_picture
pngdecode=$build/bench/cli/png_decode
for tool in "$convert" "$maker" "$pngdecode"; do
  [ -x "$tool" ] || { echo "missing $tool: build the release preset first" >&2; exit 2; }
done
for tool in hyperfine djpeg cjpeg python3 /usr/bin/time; do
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
  "convert jpg -w 80|djpeg full decode|0.6|16|$convert -q -m ascii -w 80 -o $work/out.html $work/photo.jpg"
  "convert jpg -w 1000|djpeg full decode|1.2|0|$convert -q -m ascii -w 1000 -o $work/out.html $work/photo.jpg"
  "libpng decode|||0|$pngdecode $work/photo.png"
  "convert png -w 80|libpng decode|1.2|0|$convert -q -m ascii -w 80 -o $work/out.html $work/photo.png"
  "convert png -w 1000|libpng decode|1.2|0|$convert -q -m ascii -w 1000 -o $work/out.html $work/photo.png"
  "ansi jpg -w 80|djpeg full decode|0.55|9.5|$convert -q -f ansi -m ascii -w 80 -o $work/out.ans $work/photo.jpg"
  "ansi jpg -w 200|djpeg full decode||0|$convert -q -f ansi -m ascii -w 200 -o $work/out.ans $work/photo.jpg"
  "ansi -w 80 aspect .5|djpeg full decode||0|$convert -q -f ansi -m ascii -w 80 --cell-aspect 0.5 -o $work/out.ans $work/photo.jpg"
)

results=$work/results.txt
: >"$results"
for entry in "${cases[@]}"; do
  IFS='|' read -r name floor target rsslimit cmd <<<"$entry"
  echo "measuring: $name" >&2
  hyperfine -N --warmup 2 --runs "$runs" --prepare "rm -f $work/out.html $work/out.ans" \
    --export-json "$work/h.json" "$cmd" >/dev/null
  # Median wall time, and mean CPU time (user + system), which a busy machine disturbs less.
  times=$(python3 -c 'import json,sys; r=json.load(open(sys.argv[1]))["results"][0]; print(r["median"]*1000, (r["user"]+r["system"])*1000)' "$work/h.json")
  # The command is a plain word list (no quoting inside), so word splitting is what we want.
  # shellcheck disable=SC2086
  rsskb=$(/usr/bin/time -v $cmd 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}')
  printf '%s|%s|%s|%s|%s\n' "$name" "$floor" "$target" "$rsslimit" "$times $rsskb" >>"$results"
done

python3 - "$results" <<'PY'
import sys
rows = [line.rstrip("\n").split("|") for line in open(sys.argv[1])]
median = {name: float(values.split()[0]) for name, _, _, _, values in rows}
missed = 0
print(f"{'case':<22} {'median ms':>10} {'ratio':>7} {'peak RSS MiB':>13} {'cpu ms':>8}  target")
for name, floor, target, rsslimit, values in rows:
    ms, cpu, kb = float(values.split()[0]), float(values.split()[1]), int(values.split()[2])
    mib = kb / 1024
    ratio = ms / median[floor] if floor else 1.0
    goals, ok = [], True
    if target:
        goals.append(f"<= {target}x {floor}")
        ok &= ratio <= float(target)
    if rsslimit != "0":
        goals.append(f"<= {rsslimit} MiB")
        ok &= mib <= float(rsslimit)
    verdict = ("ok" if ok else "MISSED") if goals else ("-" if floor else "floor")
    missed += not ok
    print(f"{name:<22} {ms:>10.1f} {ratio:>7.2f} {mib:>13.1f} {cpu:>8.1f}  {', '.join(goals) or '-'} {verdict}")
sys.exit(1 if missed else 0)
PY
