#!/usr/bin/env bash
# What the worst small files cost the readers, and that legitimate large pictures still convert.
# Makes one file of each case in a temporary folder (bench/budget/make_files.py, cjpeg for the
# baseline JPEG, bench/budget/MakeWebp.cpp for the lossless WebP) and measures, for each:
#   - the converter, tessaro-convert -w 80 (or the case's own options): wall time and peak RSS
#     (/usr/bin/time);
#   - the desktop program's decode path, ReadPicture keeping the whole picture
#     (bench/budget/WindowDecode.cpp): wall time and peak RSS.
# Targets: the converter ends within 5 s and 512 MiB; the window decode stays within the picture
# (w*h*4 bytes) plus 64 MiB. The PNGs of a few dozen bytes (a 1x1 picture asking for 1600x1600
# symbol cells, ancillary chunks declaring 1 GiB) are held to 5 s and 64 MiB in both. Refusals
# count as ending, and their text is shown (the converter's too where its options are its own).
#
#   scripts/budget-bench.sh [BUILD_DIR]      (default build/release, built by scripts/bench.sh)
# Exits 1 when a target is missed, 2 when a tool is missing.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build/release}" && pwd)
convert=$build/src/cli/tessaro-convert
window=$build/bench/budget/window_decode
webp=$build/bench/budget/make_webp
for tool in "$convert" "$window" "$webp" /usr/bin/time cjpeg python3; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$top/bench/budget/make_files.py" "$work"
cjpeg -quality 90 "$work/gradient.ppm" >"$work/baseline.jpg"
rm -f "$work/gradient.ppm"
# 7900² lossless without a palette: libwebp's own ARGB copy doubles what it needs (refused at
# the default memory limit); a 1×40000 GIF asks for 256 million characters at 80 columns
# (refused by the cell limit); a 16384² deflated TIFF whose strip's Adler-32 sum is altered is
# inflated whole by the reader and refused as damaged; a 1024² lossless WebP of 65,536 Huffman
# groups is charged the tables libwebp makes for them (refused at the default memory limit).
"$webp" "$work/lossless-7900.webp"
# The hostile JPEGs (hundreds of AC refinement scans; a few KB of progressive CMYK claiming
# 16384²) come from their own generator; REFINEMENT_JPEG and CMYK_JPEG name other files to use.
python3 "$top/scripts/hostile-jpegs.py" "$work/jpegs" >/dev/null
mv "$work/jpegs/refinements.jpg" "$work/refinements.jpg"
mv "$work/jpegs/refinements-8192.jpg" "$work/refinements-8192.jpg"
mv "$work/jpegs/cmyk-claim.jpg" "$work/cmyk-claims-16384.jpg"
rm -rf "$work/jpegs"
if [[ -n "${REFINEMENT_JPEG:-}" ]]; then cp "$REFINEMENT_JPEG" "$work/refinements.jpg"; fi
if [[ -n "${CMYK_JPEG:-}" ]]; then cp "$CMYK_JPEG" "$work/cmyk-claims-16384.jpg"; fi

picture_kib=$((16384 * 16384 * 4 / 1024))
tiny_kib=$((64 * 1024))
# The case's file, and the converter's options where -w 80 is not the point.
cases=(refinements.jpg refinements-8192.jpg cmyk-claims-16384.jpg deflate16-strips.tif
    deflate16-one-strip.tif deflate16-damaged-sum.tif lossless-7900.webp
    lossless-groups-65536.webp tall-1x40000.gif interlaced.png rle-padded.bmp padded.ico
    baseline.jpg plain.png "one-pixel.png|--symbols block -w 1600 --cell-aspect 1"
    claims-1g-tEXt.png claims-1g-zTXt.png claims-1g-iTXt.png claims-1g-pCAL.png
    claims-1g-sCAL.png claims-1g-sPLT.png)
status=0
printf '%-26s %9s | %8s %10s %-4s | %8s %10s %-4s | %s\n' case "file" "conv s" "conv MiB" ok \
    "win s" "win MiB" ok "outcome (window)"
for entry in "${cases[@]}"; do
    name=${entry%%|*}
    options="-w 80"
    [[ $entry == *"|"* ]] && options=${entry#*|}
    read -ra options <<<"$options"
    file=$work/$name
    [[ -e $file ]] || { printf '%-26s (not made: see REFINEMENT_JPEG, CMYK_JPEG)\n' "$name"; continue; }
    size=$(du -k --apparent-size "$file" | cut -f1)
    conv_kib=$((512 * 1024))
    win_kib=$((picture_kib + 64 * 1024))
    win_s=1e9
    if (($(stat -c %s "$file") < 1024)); then conv_kib=$tiny_kib win_kib=$tiny_kib win_s=5; fi
    read -r cs ck < <(/usr/bin/time -f '%e %M' "$convert" "${options[@]}" -o "$work/out.html" \
        "$file" 2>&1 >/dev/null | tail -1) || true
    wline=$("$window" "$file" || true)
    read -r ws wk wrest <<<"$wline"
    cok=yes
    if awk -v s="$cs" -v k="$ck" -v m="$conv_kib" 'BEGIN { exit !(s > 5 || k > m) }'; then
        cok=NO
        status=1
    fi
    wok=yes
    if awk -v s="$ws" -v t="$win_s" -v k="$wk" -v m="$win_kib" 'BEGIN { exit !(s > t || k > m) }'; then
        wok=NO
        status=1
    fi
    printf '%-26s %7sK | %8s %10d %-4s | %8s %10d %-4s | %s\n' "$name" "$size" "$cs" \
        $((ck / 1024)) "$cok" "$ws" $((wk / 1024)) "$wok" "$wrest"
    if [[ ${#options[@]} -gt 2 || ${options[0]} != -w ]]; then
        printf '%-26s converter: %s; %s\n' "" "${options[*]}" \
            "$("$convert" "${options[@]}" -q -o "$work/out.html" "$file" 2>&1 | tail -1)"
    fi
done
exit $status
