#!/usr/bin/env bash
# Makes the README's picture of the converter in a terminal: runs it with its defaults on a photo
# (the cat from Debian's python3-skimage) in a detached tmux window of 100x40 cells (24-bit
# colour, a UTF-8 locale), captures the pane with its colours, and draws the capture as a PNG
# (scripts/ansi-to-png.py, with Python's PIL). Run after a build.
#   scripts/screenshot-terminal.sh [build-dir]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
out=docs/screenshots/terminal.png
convert=$(cd "$build/src/cli" && pwd)/tessaro-convert

command -v tmux >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq tmux >/dev/null
# Debian's PIL belongs to Debian's python3, which another python3 earlier on PATH may hide.
python=
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'import PIL' 2>/dev/null; then python=$candidate; break; fi
done
if [ -z "$python" ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends python3-pil >/dev/null
  python=/usr/bin/python3
fi

photo=/usr/lib/python3/dist-packages/skimage/data/chelsea.png
[ -e "$photo" ] || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq python3-skimage >/dev/null

export LANG=C.UTF-8
work=$(mktemp -d)
session=tessaro-shot-$$
trap 'tmux kill-session -t "$session" 2>/dev/null || true; rm -rf "$work"' EXIT
shown='tessaro-convert --fit-terminal chelsea.png'
command="printf '\$ %s\\n' '$shown'; $convert --fit-terminal $photo"
command="$command; touch $work/done; sleep 60"
tmux new-session -d -s "$session" -x 100 -y 40 -e COLORTERM=truecolor -e NO_COLOR= \
  -e LANG=C.UTF-8 -e LC_ALL= "$command"
for _ in $(seq 100); do
  [ -e "$work/done" ] && break
  sleep 0.1
done
tmux capture-pane -t "$session" -e -p >"$work/capture.txt"
mkdir -p "$(dirname "$out")"
"$python" scripts/ansi-to-png.py "$work/capture.txt" "$out" 100 40
echo "wrote $out"
