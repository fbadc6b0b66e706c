#!/usr/bin/env bash
# How well character pictures show their photo: Tessaro's settings beside chafa, jp2a and img2txt,
# drawn by one renderer and scored against six photos from Debian packages (bench/quality/README.md).
#   bench/quality/run.sh [--no-install] [--build-dir DIR] [--columns 80,160] [--verbose]
#                        [--only TEXT] [--keep DIR]
# Installs what is missing when run as root (the photos' packages, scikit-image, Chromium and the
# peers), unless --no-install; a peer that is still missing is left out with a note. Builds the
# converter in the optimised preset. Prints the tables and writes them to
# bench/quality/LAST_RESULTS.md.
set -euo pipefail
cd "$(dirname "$0")/../.."

install=1
build=build/release
forwarded=()
while [ $# -gt 0 ]; do
  case $1 in
    --no-install) install=0 ;;
    --build-dir) build=$2; shift ;;
    *) forwarded+=("$1") ;;
  esac
  shift
done

# Scoring and drawing; the photos; pages; the peers.
packages=(python3-skimage python3-scipy python3-numpy python3-pil fonts-dejavu-core
          mate-backgrounds chromium chafa jp2a caca-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$install" = 1 ] && [ "$(id -u)" -eq 0 ]; then
    echo "quality bench: installing ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  else
    echo "quality bench: not installed: ${missing[*]}; what needs them is left out" >&2
  fi
fi

[ "$build" != build/release ] || cmake --preset release >/dev/null
cmake --build "$build" --target tessaro-convert >/dev/null

# Debian's python3 holds Debian's scikit-image; another python3 earlier on PATH may not.
exec /usr/bin/python3 bench/quality/quality.py --convert "$build/src/cli/tessaro-convert" \
  --results bench/quality/LAST_RESULTS.md "${forwarded[@]}"
