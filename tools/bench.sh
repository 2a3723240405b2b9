#!/usr/bin/env bash
# Builds the worker and the benchmark programs (optimised, in build/bench, or
# in $TINFORGE_BENCH_BUILD) and runs tools/bench.py with the given arguments:
# our triangulation beside CGAL's, the whole jobs, and the peak memory of each,
# as tables and as log-log plots.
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
# The plots need python3-matplotlib, a Debian package of the system interpreter
# (another python3 may come first on the PATH).
python=/usr/bin/python3
[ -x "$python" ] || python=python3
exec "$python" tools/bench.py --build "$build" "$@"
