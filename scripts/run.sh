#!/usr/bin/env bash
# One command from a fresh Debian machine to the running desktop program.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
if [ -x build/release/src/app/tessaro ]; then
  exec build/release/src/app/tessaro "$@"
fi
exec build/release/src/cli/tessaro-convert "$@"
