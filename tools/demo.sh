#!/usr/bin/env bash
# Builds the worker and runs the bundled example jobs in demo/<job>/, printing
# each job's result code and the files it produced.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target tinforge >/dev/null
worker="$PWD/build/release/tinforge"

run() {  # run <job name>: the job's files are already in demo/<job name>
  local dir="demo/$1"
  "$worker" "$dir" || true  # the worker's exit status is 1 after every job
  printf '%-12s result %s\n' "$1" "$(cat "$dir/tinforge.ret" 2>/dev/null || echo '(none)')"
  (cd "$dir" && ls -l --time-style=+ | tail -n +2 | awk '{printf "             %10s %s\n", $5, $NF}')
}

rm -rf demo && mkdir -p demo/nojob
printf '1 -99' > demo/nojob/tinforge.pl
run nojob
