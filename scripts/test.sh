#!/usr/bin/env bash
# One command from a fresh Debian machine to a full test run: installs what is missing, builds
# with warnings as errors and runs every test headless, first in the debug build, then in the
# AddressSanitizer + UndefinedBehaviorSanitizer build (which also replays the bad-file corpus and
# the fuzz seeds through the sanitized parsers). Pass a preset name ("dev" or "asan") to run only
# that build.
set -euo pipefail
cd "$(dirname "$0")/.."

presets=("$@")
if [ ${#presets[@]} -eq 0 ]; then
  presets=(dev asan)
fi

scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
for preset in "${presets[@]}"; do
  echo "== $preset build" >&2
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)"
  ctest --preset "$preset" -j "$(nproc)"
done
