#!/usr/bin/env bash
# Draws the main window and, beside it, the preview of a photo in the "Sextants, two colours"
# style on a virtual X display (Xvfb) and writes them to docs/screenshots/window.png. The program
# grabs its own windows when TESSARO_SCREENSHOT names a file, then closes, so no screenshot tool
# is needed. Settings go to a throw-away folder, never the user's own; the one written there
# beforehand chooses the width, the mode and the preview's style. The photo is one of Debian's
# MATE wallpapers (package mate-backgrounds), so none is kept in the repository.
#
#   scripts/screenshot-window.sh [path/to/tessaro] [photo]
set -euo pipefail
cd "$(dirname "$0")/.."

program="${1:-}"
if [ -z "$program" ]; then
  for candidate in build/release/src/app/tessaro build/dev/src/app/tessaro; do
    if [ -x "$candidate" ]; then program="$candidate"; break; fi
  done
fi
if [ -z "$program" ] || [ ! -x "$program" ]; then
  echo "screenshot-window: build the program first (cmake --preset release && cmake --build --preset release)," \
       "or pass its path" >&2
  exit 1
fi
command -v xvfb-run >/dev/null || { echo "screenshot-window: xvfb-run missing (package xvfb)" >&2; exit 1; }
photo="${2:-/usr/share/backgrounds/mate/nature/LadyBird.jpg}"
[ -r "$photo" ] || { echo "screenshot-window: $photo missing (package mate-backgrounds)" >&2; exit 1; }

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/config/Orvanta/tessaro" docs/screenshots
output="$PWD/docs/screenshots/window.png"
printf '[Form3]\r\nSektionVorhanden=1\r\nBreite=96\r\nWahl=2\r\n\r\n[Check]\r\nWroteSuccesful=1\r\n\r\n[Preview]\r\nStyle=Sextants\r\n\r\n' \
  > "$scratch/config/Orvanta/tessaro/tessaro.ini"

env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY \
  HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch" \
  TESSARO_SCREENSHOT="$output" TESSARO_SCREENSHOT_PICTURE="$photo" \
  xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24 -dpi 96" "$program"

echo "screenshot-window: wrote $output"
