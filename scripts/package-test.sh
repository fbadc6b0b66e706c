#!/usr/bin/env bash
# Builds the Debian package and proves it carries everything it needs: installs it into a fresh
# Debian root made with debootstrap (no build tools, no -dev packages), then runs the converter
# there on a real picture. Run as root. The bare root is cached under build/pkgroot-base so a
# second run skips the bootstrap; every run installs into a fresh copy of it.
#   scripts/package-test.sh            build, package, install, convert
#   KEEP_ROOT=1 scripts/package-test.sh  leave the test root behind for a look
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
suite=${SUITE:-bookworm}
mirror=${MIRROR:-http://deb.debian.org/debian}

scripts/install-deps.sh
for tool in debootstrap; do
  command -v "$tool" >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$tool" >/dev/null
done

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
(cd build/release && cpack -G DEB >/dev/null)
deb=$(ls -t build/release/tessaro_*.deb | head -n 1)
echo "package: $deb"
dpkg-deb --field "$deb" Depends

base=$top/build/pkgroot-base
if [ ! -x "$base/usr/bin/apt-get" ]; then
  rm -rf "$base"
  debootstrap --variant=minbase "$suite" "$base" "$mirror" >/dev/null
fi

root=$(mktemp -d /tmp/tessaro-pkgroot.XXXXXX)
cleanup() {
  umount "$root/proc" 2>/dev/null || true
  [ -n "${KEEP_ROOT:-}" ] || rm -rf "$root"
}
trap cleanup EXIT
cp -a "$base/." "$root/"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
mount -t proc proc "$root/proc" 2>/dev/null || true
cp "$deb" "$root/tmp/tessaro.deb"
cp tests/data/package-check.png "$root/tmp/picture.png"

chroot "$root" /bin/sh -ec '
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends /tmp/tessaro.deb >/dev/null
  tessaro-convert --version
  tessaro-convert -m ascii -w 40 -o /tmp/picture.html /tmp/picture.png
  head -c 200 /tmp/picture.html | head -n 6
  grep -c "<font color=" /tmp/picture.html
  test -f /usr/share/applications/tessaro.desktop
  test -f /usr/share/icons/hicolor/48x48/apps/tessaro.png
  test -f /usr/share/man/man1/tessaro-convert.1.gz || test -f /usr/share/man/man1/tessaro-convert.1
  ldd /usr/bin/tessaro | grep "not found" && exit 1 || true
'
echo "package test passed"
