#!/bin/sh
# The size of the animated page of two 10 s, 25 fps clips made from a Debian photo, at 80 columns
# of --symbols block,quad: with each line's rows stored once, and with every row stored.
#
#     bench/animation/page-size.sh [BUILD_DIR]        (default build/dev, after building the
#                                                      target animated_page_size)
# Needs mate-backgrounds (the photo) and python3-pil (scripts/install-deps.sh installs Pillow).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build/dev}
program=$build/bench/animation/animated_page_size
photo=/usr/share/backgrounds/mate/nature/Garden.jpg
[ -x "$program" ] || { echo "build the target animated_page_size first" >&2; exit 2; }
[ -r "$photo" ] || { echo "install mate-backgrounds for $photo" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$here/page_frames.py" "$work"
for clip in pan square; do
    echo "== $clip"
    TMPDIR=$work "$program" 80 40 "$work/$clip"/frame-*.png
done
