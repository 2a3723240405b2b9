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

rm -rf demo

# A triangulation of a 50,000-point terrain survey.
python3 tools/terrain_points.py demo/triangulation >/dev/null
run triangulation

# A triangulation inside an outer boundary, around a pond (a hole).
python3 tools/boundary_job.py demo/boundary
run boundary

# Elevation bands of that triangulation's triangles.
python3 tools/faces_to_triangles.py demo/bands demo/triangulation/tinforge*.dxf
run bands

# The volume of a terrain closed into a solid by walls and a base.
python3 tools/make_volume_demo.py demo/volume | sed 's/^/             /'
run volume
echo "             computed: $(cat demo/volume/tinforge.pl)"
