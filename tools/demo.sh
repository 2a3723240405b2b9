#!/usr/bin/env bash
# Builds the worker and runs the bundled example jobs in demo/<job>/, printing
# each job's result code and the files it produced, and draws a picture of
# each job's drawings beside it (demo/<job>.png, by tools/preview.py).
# Usage: tools/demo.sh [--readme-pictures]   (the option also refreshes the
# README's pictures in docs/images/ from this run)
set -euo pipefail
cd "$(dirname "$0")/.."
readme_pictures=false
case "${1:-}" in
  --readme-pictures) readme_pictures=true ;;
  "") ;;
  *) echo "usage: tools/demo.sh [--readme-pictures]" >&2; exit 2 ;;
esac
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target tinforge >/dev/null
worker="$PWD/build/release/tinforge"
# The pictures need python3-ezdxf and python3-matplotlib, Debian packages of
# the system interpreter (another python3 may come first on the PATH).
python=/usr/bin/python3
[ -x "$python" ] || python=python3

run() {  # run <job name> [picture]: the job's files are already in demo/<job name>
  local dir="demo/$1"
  "$worker" "$dir" || true  # the worker's exit status is 1 after every job
  printf '%-12s result %s\n' "$1" "$(cat "$dir/tinforge.ret" 2>/dev/null || echo '(none)')"
  (cd "$dir" && ls -l --time-style=+ | tail -n +2 | awk '{printf "             %10s %s\n", $5, $NF}')
  if [ "${2:-}" = picture ]; then
    if "$python" tools/preview.py "$dir" "demo/$1.png" >/dev/null; then
      echo "             picture demo/$1.png"
    else
      echo "             (no picture: tools/preview.py failed)"
    fi
  fi
}

rm -rf demo

# A triangulation of a 50,000-point terrain survey.
python3 tools/terrain_points.py demo/triangulation >/dev/null
run triangulation picture

# A triangulation inside an outer boundary, around a pond (a hole).
python3 tools/boundary_job.py demo/boundary
run boundary picture

# Elevation bands of that triangulation's triangles.
python3 tools/faces_to_triangles.py demo/bands demo/triangulation/tinforge*.dxf
run bands picture

# The volume of a terrain closed into a solid by walls and a base.
python3 tools/make_volume_demo.py demo/volume | sed 's/^/             /'
run volume
echo "             computed: $(cat demo/volume/tinforge.pl)"

if $readme_pictures; then
  mkdir -p docs/images
  for job in boundary bands; do
    "$python" tools/preview.py "demo/$job" "docs/images/demo-$job.png" --size 1000x750 >/dev/null
    echo "README picture docs/images/demo-$job.png ($(stat -c %s "docs/images/demo-$job.png") bytes)"
  done
fi
