#!/bin/sh
# Usage: decoders-linked.sh TESSARO_CONVERT TIFF_MODULE WEBP_MODULE GIF_MODULE
# The converter links the common kinds' decoders and the font libraries as shared libraries, and
# none of the rarer kinds' (whose libraries would be mapped at every start); each module links its
# own kind's.
set -eu
needs() { readelf -d "$1" | grep -q "NEEDED.*\[$2\.so"; }
fail() { echo "$*" >&2; exit 1; }
program=$1
for lib in libpng16 libjpeg libfontconfig; do
  needs "$program" "$lib" || fail "$program does not link $lib"
done
for lib in libtiff libwebp libwebpdemux libgif; do
  ! needs "$program" "$lib" || fail "$program links $lib, which only its module should"
done
needs "$2" libtiff || fail "$2 does not link libtiff"
needs "$3" libwebp && needs "$3" libwebpdemux || fail "$3 does not link libwebp and libwebpdemux"
needs "$4" libgif || fail "$4 does not link libgif"
