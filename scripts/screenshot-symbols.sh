#!/usr/bin/env bash
# Makes the README's picture of a photo drawn in symbols beside the seed's look: the same photo
# (Grace Hopper, from Debian's python-matplotlib-data) at 80 columns and cell aspect 0.5, as the
# ramp's coloured characters and as block and quadrant symbols in two colours, each drawn as a
# terminal shows it (scripts/ansi-to-png.py) and put side by side. Run after a build.
#   scripts/screenshot-symbols.sh [build-dir]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
out=docs/screenshots/symbols.png
convert=$(cd "$build/src/cli" && pwd)/tessaro-convert
photo=/usr/share/matplotlib/mpl-data/sample_data/grace_hopper.jpg
[ -e "$photo" ] || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq python-matplotlib-data >/dev/null
python=/usr/bin/python3
"$python" -c 'import PIL' 2>/dev/null ||
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends python3-pil >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LANG=C.UTF-8 COLORTERM=truecolor
"$convert" -q -f ansi -m ascii --ramp-kind fitted -w 80 --cell-aspect 0.5 -o "$work/seed.ans" "$photo"
"$convert" -q -f ansi --symbols block,quad -w 80 --cell-aspect 0.5 -o "$work/symbols.ans" "$photo"
lines=$(wc -l <"$work/seed.ans")
"$python" scripts/ansi-to-png.py "$work/seed.ans" "$work/seed.png" 80 "$lines"
"$python" scripts/ansi-to-png.py "$work/symbols.ans" "$work/symbols.png" 80 "$lines"
mkdir -p "$(dirname "$out")"
"$python" - "$work/seed.png" "$work/symbols.png" "$out" <<'PY'
import sys
from PIL import Image
left, right = Image.open(sys.argv[1]), Image.open(sys.argv[2])
both = Image.new("RGB", (left.width + right.width + 16, max(left.height, right.height)), (255, 255, 255))
both.paste(left, (0, 0))
both.paste(right, (left.width + 16, 0))
both.save(sys.argv[3], optimize=True)
PY
echo "wrote $out"
