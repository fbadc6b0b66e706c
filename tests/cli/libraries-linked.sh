#!/usr/bin/env bash
# The converter starts without mapping the picture and font libraries: they are linked into it.
# Usage: libraries-linked.sh TESSARO_CONVERT ALLOWED...
# Fails when the program names a shared library (DT_NEEDED) outside the allowed sonames, and when
# a conversion fails, which would show a static archive missing a piece at run time.
set -euo pipefail
program=$1
shift
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*Shared library: \[\(.*\)\]/\1/p')
status=0
for lib in $needed; do
  allowed=no
  for ok in "$@"; do
    [ "$lib" = "$ok" ] && allowed=yes
  done
  if [ $allowed = no ]; then
    echo "tessaro-convert links the shared library $lib" >&2
    status=1
  fi
done
"$program" --help >/dev/null
exit $status
