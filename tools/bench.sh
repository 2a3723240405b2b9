#!/usr/bin/env bash
# Builds the worker and the benchmark programs (optimised, in build/bench, or
# in $TINFORGE_BENCH_BUILD) and runs tools/bench.py with the given arguments:
# our triangulation beside CGAL's, the whole jobs, and the peak memory of each.
# Usage: tools/bench.sh [--sizes 10000,100000,1000000] [--runs N] [--cases ...] (see --help)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TINFORGE_BENCH_BUILD:-build/bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
targets=(tinforge tin_job_core bench_inputs peak_memory)
if cmake --build "$build" --target help | grep -w cgal_tin >/dev/null; then
  targets+=(cgal_tin)
fi
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" >/dev/null
exec python3 tools/bench.py --build "$build" "$@"
