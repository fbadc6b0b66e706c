#!/usr/bin/env bash
# Makes the README's pictures of pages Tessaro wrote, from the sample picture: the seed's look
# (coloured ASCII) in Chromium, with this machine's fonts, which its page names; a styled page
# (symbols in two colours, with its own fonts) as Chromium and as Firefox ESR show it, seeing
# only the fonts of a fresh set-up (fonts-dejavu-core) through a fontconfig file of the
# script's own; and the same cells exported as a PNG, when the converter writes one.
# Run after a build.
#   scripts/screenshot-page.sh [build-dir]   (default build/release)
#   SYMBOLS=block,quad scripts/screenshot-page.sh   (the styled page's sets; default sextant)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
symbols=${SYMBOLS:-sextant}
convert=$build/src/cli/tessaro-convert
shots=docs/screenshots

for program in chromium firefox-esr; do
  command -v $program >/dev/null ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $program >/dev/null
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/fonts.conf" <<EOF
<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>$work/fc-cache</cachedir></fontconfig>
EOF
export LC_ALL=C.UTF-8
"$convert" -q -m ascii -w 96 -o "$work/seed.html" tests/data/package-check.png
"$convert" -q --symbols "$symbols" -w 96 -o "$work/styled.html" tests/data/package-check.png
mkdir -p "$shots"
if "$convert" -q --symbols "$symbols" -w 96 --cell-aspect 0.5 -f png -o "$shots/page-styled-export.png" \
     tests/data/package-check.png 2>/dev/null; then
  echo "wrote $shots/page-styled-export.png"
else
  echo "this converter writes no PNG: $shots/page-styled-export.png left as it was" >&2
fi

# The flags keep Chromium from reaching for the network at start-up; the profile is thrown away.
chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$work/profile" --hide-scrollbars --window-size=820,900 \
  --screenshot="$PWD/$shots/page.png" "file://$work/seed.html" >/dev/null 2>&1
echo "wrote $shots/page.png"

# Each styled page cut to its cells and a margin of the page's white around them.
FONTCONFIG_FILE=$work/fonts.conf /usr/bin/python3 - "$work" "$shots" <<'EOF'
import os
import sys

from PIL import Image

sys.path.insert(0, "scripts")
from page_render import FirefoxRenderer, PageRenderer, character_box  # noqa: E402

work, shots = sys.argv[1:]
MARGIN, WINDOW = 8, (1000, 1000)


def save(shot, name):
    left, top, right, bottom = character_box(shot, (255, 255, 255))
    cut = shot[max(0, top - MARGIN):bottom + MARGIN, max(0, left - MARGIN):right + MARGIN]
    Image.fromarray(cut).save(os.path.join(shots, name), optimize=True)
    print(f"wrote {shots}/{name}")


with PageRenderer() as chromium:
    save(chromium.screenshot(os.path.join(work, "styled.html"), WINDOW), "page-styled-chromium.png")
with FirefoxRenderer() as firefox:
    save(firefox.screenshot(os.path.join(work, "styled.html"), WINDOW), "page-styled-firefox.png")
EOF
