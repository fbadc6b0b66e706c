#!/usr/bin/env bash
# Draws the main window on a virtual X display (Xvfb) and writes it to docs/screenshots/window.png.
# The program grabs its own window when TESSARO_SCREENSHOT names a file, then closes, so no
# screenshot tool is needed. Settings go to a throw-away folder, never the user's own.
#
#   scripts/screenshot-window.sh [path/to/tessaro]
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

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" docs/screenshots
output="$PWD/docs/screenshots/window.png"

env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY \
  HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch" \
  TESSARO_SCREENSHOT="$output" \
  xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -dpi 96" "$program"

echo "screenshot-window: wrote $output"
