#!/usr/bin/env bash
# The README's scale-out command line, run on this machine alone: GNU parallel with two job slots
# on the local "host" (--sshlogin 2/:), transferring each picture and returning its document as
# it would with real hosts. Every document must equal a direct conversion of the same picture.
#   tests/cli/scale-out.sh TESSARO_CONVERT DATA_FOLDER
set -euo pipefail
convert=$1
data=$2

work=$(mktemp -d "${TMPDIR:-/tmp}/tessaro-scale-out.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/pictures" "$work/direct"
cp "$data"/package-check.png "$data"/pillow_rgb24.bmp "$data"/pillow_p8.bmp \
  "$data"/pillow_1bit.bmp "$data"/pillow_rgba32.bmp "$work/pictures/"
cd "$work/pictures"

# Relative names, as parallel transfers them into the remote home folder.
parallel --will-cite -j2 --sshlogin 2/: --transferfile {} --return {.}.html --cleanup \
  "$convert" -q -m ascii -w 60 -o {.}.html {} ::: *.png *.bmp

status=0
for picture in *.png *.bmp; do
  document=${picture%.*}.html
  "$convert" -q -m ascii -w 60 -o "$work/direct/$document" "$picture"
  if ! cmp -s "$document" "$work/direct/$document"; then
    echo "differs from a direct conversion: $document" >&2
    status=1
  fi
done
count=$(find . -name '*.html' | wc -l)
if [ "$count" -ne 5 ]; then
  echo "expected 5 documents, found $count" >&2
  status=1
fi
exit $status
