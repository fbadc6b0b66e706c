#!/usr/bin/env bash
# Builds the Debian package as a distribution would and checks it as one would: built with the
# flags dpkg-buildflags gives (hardening included), its programs checked with hardening-check,
# the package with lintian (any error or warning fails), then installed into a fresh Debian root
# made with debootstrap (no build tools, no -dev packages), where the converter runs on a real
# picture. Run as root. The bare root is cached under build/pkgroot-base so a second run skips the
# bootstrap; every run installs into a fresh copy of it.
#   scripts/package-test.sh            build, package, check, install, convert
#   KEEP_ROOT=1 scripts/package-test.sh  leave the test root behind for a look
#   NO_ROOT=1 scripts/package-test.sh    stop after the checks (no debootstrap, no network)
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
suite=${SUITE:-bookworm}

# The mirror this machine's own apt uses: the first "deb" source in the deb822 files of
# /etc/apt/sources.list.d, else in /etc/apt/sources.list. MIRROR overrides it.
apt_mirror() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -r "$file" ] || continue
    # Stanzas are separated by blank lines; take URIs of the first one whose Types has deb.
    awk '
      function flush() { if (types ~ /(^|[ \t])deb([ \t]|$)/ && uris != "") { print uris; found = 1; exit } types = ""; uris = "" }
      /^[ \t]*$/ { flush(); next }
      tolower($1) == "types:" { types = $0; sub(/^[^:]*:[ \t]*/, "", types) }
      tolower($1) == "uris:" { uris = $2 }
      END { if (!found) flush() }
    ' "$file" | head -n 1
  done | head -n 1 | grep . && return 0
  if [ -r /etc/apt/sources.list ]; then
    # "deb [options] URI suite components"; options may hold blanks inside the brackets.
    sed -n -E 's/^[[:space:]]*deb[[:space:]]+(\[[^]]*\][[:space:]]+)?([^[:space:]]+).*/\2/p' \
      /etc/apt/sources.list | head -n 1 | grep . && return 0
  fi
  return 1
}

scripts/install-deps.sh

# Debian's flags for a package build, every hardening feature on; CMake takes CFLAGS, CXXFLAGS
# and LDFLAGS from the environment, and the project adds CPPFLAGS.
build=build/package
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
cmake --preset release -B "$build" -DTESSARO_BUILD_TESTS=OFF -DTESSARO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/tessaro_*.deb "$build"/tessaro-dbgsym_*.ddeb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/tessaro_*.deb | head -n 1)
echo "package: $deb"
dpkg-deb --field "$deb" Depends

unpacked=$(mktemp -d /tmp/tessaro-unpacked.XXXXXX)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
# Every feature dpkg-buildflags turns on must be found. Control-flow protection is left out of
# the check because bookworm's dpkg-buildflags does not ask for it (-fcf-protection).
for program in tessaro tessaro-convert; do
  hardening-check --nocfprotection "$unpacked/usr/bin/$program"
done

# No tag is overridden: a tag that has to be lives in an overrides file installed with the
# package, with its reason written on the line above it.
lintian -EvIL +pedantic --fail-on error,warning --profile debian "$deb"
echo "lintian: no errors or warnings"
[ -z "${NO_ROOT:-}" ] || exit 0

mirror=${MIRROR:-$(apt_mirror || true)}
if [ -z "$mirror" ]; then
  echo "no apt source found on this machine; set MIRROR to a Debian mirror's URI" >&2
  exit 1
fi

base=$top/build/pkgroot-base
if [ ! -x "$base/usr/bin/apt-get" ]; then
  rm -rf "$base"
  debootstrap --variant=minbase "$suite" "$base" "$mirror" >/dev/null
fi

root=$(mktemp -d /tmp/tessaro-pkgroot.XXXXXX)
cleanup() {
  umount "$root/proc" 2>/dev/null || true
  [ -n "${KEEP_ROOT:-}" ] || rm -rf "$root"
  rm -rf "$unpacked"
}
trap cleanup EXIT
cp -a "$base/." "$root/"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
mount -t proc proc "$root/proc" 2>/dev/null || true
cp "$deb" "$root/tmp/tessaro.deb"
cp tests/data/package-check.png "$root/tmp/picture.png"
cp tests/data/package-check.tif "$root/tmp/picture.tif"

chroot "$root" /bin/sh -ec '
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends /tmp/tessaro.deb >/dev/null
  tessaro-convert --version
  tessaro-convert -m ascii -w 40 -o /tmp/picture.html /tmp/picture.png
  head -c 200 /tmp/picture.html | head -n 6
  grep -c "<font color=" /tmp/picture.html
  # A TIFF is read by its module, which the installed converter finds beside its own place.
  tessaro-convert -m ascii -w 40 -o /tmp/picture-tif.html /tmp/picture.tif
  cmp /tmp/picture.html /tmp/picture-tif.html
  test -f /usr/share/applications/tessaro.desktop
  test -f /usr/share/icons/hicolor/48x48/apps/tessaro.png
  test -f /usr/share/man/man1/tessaro-convert.1.gz
  test -f /usr/share/man/man1/tessaro.1.gz
  test -f /usr/share/doc/tessaro/copyright
  test -f /usr/share/doc/tessaro/changelog.gz
  ldd /usr/bin/tessaro | grep "not found" && exit 1 || true
'
echo "package test passed"
