#!/usr/bin/env bash
# Every benchmark in one go, on the optimised build: the engine's row encoder and document writer
# (Google Benchmark), the converter against libjpeg-turbo's and libpng's own decoders (HTML and
# ANSI for a terminal), then what the worst small files cost the readers (scripts/budget-bench.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
build/release/bench/engine_bench --benchmark_counters_tabular=true
build/release/bench/preview_bench --benchmark_counters_tabular=true
bench/convert_vs_djpeg.sh build/release
scripts/budget-bench.sh build/release
