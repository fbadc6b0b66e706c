#!/usr/bin/env bash
# What showing a large photo in a terminal costs: tessaro-convert writing 24-bit ANSI text of a
# 6000x4000 JPEG at 80 and 200 columns (and at 80 with a terminal's cell aspect of 0.5, half the
# lines), against libjpeg-turbo's djpeg decoding the whole JPEG, all in one run so the machine's
# load hits every case alike.
#
# Where the time goes (callgrind, 80 columns): every block's Huffman codes must be decoded even in
# rows nobody wants, about 45% of djpeg's instructions, and each sampled line costs the inverse
# DCT of three iMCU rows (its own and the two that smooth chroma upsampling reads), about 63% of
# djpeg's. Neither can go without changing the decoded pixels, which every document shows exactly.
#
# Run after an optimised build:
#   cmake --preset release && cmake --build --preset release
#   bench/ansi_vs_djpeg.sh [BUILD_DIR]        (default build/release)
# Environment: RUNS (hyperfine runs per case, default 10), WIDTH/HEIGHT (picture, 6000x4000).
#
# The picture is bench_picture's photo-like one, encoded with cjpeg -quality 90 in a temporary
# folder removed at the end. Median wall time comes from hyperfine, peak memory from
# /usr/bin/time -v. Prints one table:
#   case | median ms | ratio to djpeg | peak RSS MiB | CPU ms (user+system) | target
# Targets: at 80 columns <= 0.55x djpeg and <= 9.5 MiB peak RSS. Exits 1 when a target is
# missed, 2 when a tool is missing.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/release}
build=$(cd "$build" && pwd)
runs=${RUNS:-10}
width=${WIDTH:-6000}
height=${HEIGHT:-4000}

convert=$build/src/cli/tessaro-convert
maker=$build/bench/cli/bench_picture
for tool in "$convert" "$maker"; do
  [ -x "$tool" ] || { echo "missing $tool: build the release preset first" >&2; exit 2; }
done
for tool in hyperfine djpeg cjpeg python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tessaro-ansi-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "making a ${width}x${height} photo-like picture in $work ..." >&2
"$maker" "$width" "$height" "$work/photo.ppm" "$work/photo.png"
cjpeg -quality 90 -outfile "$work/photo.jpg" "$work/photo.ppm"
rm "$work/photo.ppm" "$work/photo.png"

# The terminal's colours: 24-bit, the longest sequences.
export COLORTERM=truecolor
unset NO_COLOR

# name|target ratio to djpeg|RSS limit MiB (0: none)|command
cases=(
  "djpeg full decode||0|djpeg -outfile /dev/null $work/photo.jpg"
  "ansi jpg -w 80|0.55|9.5|$convert -q -f ansi -m ascii -w 80 -o $work/out.ans $work/photo.jpg"
  "ansi jpg -w 200|||$convert -q -f ansi -m ascii -w 200 -o $work/out.ans $work/photo.jpg"
  "ansi -w 80 aspect .5|||$convert -q -f ansi -m ascii -w 80 --cell-aspect 0.5 -o $work/out.ans $work/photo.jpg"
)

results=$work/results.txt
: >"$results"
for entry in "${cases[@]}"; do
  IFS='|' read -r name target rsslimit cmd <<<"$entry"
  echo "measuring: $name" >&2
  hyperfine -N --warmup 2 --runs "$runs" --prepare "rm -f $work/out.ans" \
    --export-json "$work/h.json" "$cmd" >/dev/null
  times=$(python3 -c 'import json,sys; r=json.load(open(sys.argv[1]))["results"][0]; print(r["median"]*1000, (r["user"]+r["system"])*1000)' "$work/h.json")
  # The command is a plain word list (no quoting inside), so word splitting is what we want.
  # shellcheck disable=SC2086
  rsskb=$(/usr/bin/time -v $cmd 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}')
  printf '%s|%s|%s|%s\n' "$name" "$target" "${rsslimit:-0}" "$times $rsskb" >>"$results"
done

python3 - "$results" <<'PY'
import sys
rows = [line.rstrip("\n").split("|") for line in open(sys.argv[1])]
floor = float(rows[0][3].split()[0])
missed = 0
print(f"{'case':<20} {'median ms':>10} {'ratio':>7} {'peak RSS MiB':>13} {'cpu ms':>8}  target")
for name, target, rsslimit, values in rows:
    ms, cpu, kb = float(values.split()[0]), float(values.split()[1]), int(values.split()[2])
    mib = kb / 1024
    ratio = ms / floor
    goals, ok = [], True
    if target:
        goals.append(f"<= {target}x djpeg")
        ok &= ratio <= float(target)
    if rsslimit != "0":
        goals.append(f"<= {rsslimit} MiB")
        ok &= mib <= float(rsslimit)
    verdict = ("ok" if ok else "MISSED") if goals else ("floor" if name.startswith("djpeg") else "-")
    missed += not ok
    print(f"{name:<20} {ms:>10.1f} {ratio:>7.2f} {mib:>13.1f} {cpu:>8.1f}  {', '.join(goals) or '-'} {verdict}")
sys.exit(1 if missed else 0)
PY
