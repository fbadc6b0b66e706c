#!/usr/bin/env bash
# Installs every Debian package Tessaro needs to build, test, benchmark and run, but only those
# that are missing, so a second run costs a dpkg query and nothing else. Run as root.
set -euo pipefail

packages=(
  # toolchain
  g++ clang libclang-rt-14-dev cmake ninja-build pkg-config make
  # decoders and glyph rasteriser
  zlib1g-dev libpng-dev libjpeg62-turbo-dev libjpeg-turbo-progs libtiff-dev
  libwebp-dev libgif-dev libisal-dev
  libfreetype-dev libfontconfig-dev fontconfig fonts-urw-base35 fonts-dejavu-core fonts-unifont
  # the fonts a page embeds: the cell font built with fontTools, subsets by HarfBuzz, WOFF2 by
  # brotli (libwoff2's decoder reads them back in the tests)
  python3-fonttools libharfbuzz-dev libbrotli-dev libwoff-dev
  # desktop program
  qt6-base-dev qt6-base-dev-tools libgl-dev xdg-utils
  # update check
  libcurl4-openssl-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev python3 xvfb xauth time parallel tmux
  # drawing and scoring a page in a browser (tests/cli/page-shows-picture.py); an animated page
  # playing in both (tests/cli/page-animates.py)
  python3-pil python3-numpy fonts-dejavu-core chromium firefox-esr
  # desktop integration checks and the Debian package
  appstream desktop-file-utils shared-mime-info dpkg-dev file
  # checking the package as a distribution would (lintian; hardening-check is in devscripts)
  lintian devscripts debootstrap
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages: ${missing[*]}; run this script as root to install them" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
