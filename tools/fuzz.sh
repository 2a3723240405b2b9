#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) and runs each for a
# bounded time on a copy of its committed seed corpus. A crash leaves its
# input in build/fuzz/findings/<target>/ and fails the run; such inputs, once
# fixed, are kept in fuzz/regressions/<target>/ and replayed on every run.
# Usage: tools/fuzz.sh [seconds per target]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"
status=0
for target in parameter_file point_input job search_compare; do
  corpus=build/fuzz/corpus/$target findings=build/fuzz/findings/$target
  mkdir -p "$corpus" "$findings"
  cp -n fuzz/corpus/$target/* "$corpus"/ 2>/dev/null || true
  # Inputs that once crashed a target are replayed first, as regression tests.
  if compgen -G "fuzz/regressions/$target/*" >/dev/null; then
    build/fuzz/${target}_fuzz fuzz/regressions/$target/* || { status=1; continue; }
  fi
  echo "== ${target}_fuzz for ${seconds}s"
  if ! build/fuzz/${target}_fuzz -max_total_time="$seconds" -max_len=4096 -timeout=10 \
      -rss_limit_mb=2048 -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" \
      2>build/fuzz/$target.log; then
    status=1
    tail -n 40 build/fuzz/$target.log
  fi
  grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' build/fuzz/$target.log || true
done
exit $status
