#!/usr/bin/env bash
# Makes the README's picture of a page Tessaro wrote: converts the sample picture in colour and
# photographs the page in headless Chromium (Debian's package). Run after a build.
#   scripts/screenshot-page.sh [build-dir]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
out=docs/screenshots/page.png

command -v chromium >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends chromium >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/src/cli/tessaro-convert" -q -m ascii -w 96 -o "$work/page.html" tests/data/package-check.png
mkdir -p "$(dirname "$out")"
# The flags keep Chromium from reaching for the network at start-up; the profile is thrown away.
chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$work/profile" --hide-scrollbars --window-size=820,900 \
  --screenshot="$PWD/$out" "file://$work/page.html" >/dev/null 2>&1
echo "wrote $out"
