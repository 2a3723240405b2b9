#!/usr/bin/env bash
# Builds both targets and runs every test: the Linux release build with the
# Windows build under Wine (byte-compared with Linux), then the whole suite
# again under AddressSanitizer + UndefinedBehaviorSanitizer, and a bounded run
# of every fuzz target (FUZZ_SECONDS each, 50 by default, so that the whole
# command stays near ten minutes on two cores).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

cmake --preset win32
cmake --build --preset win32 -j"$jobs"
eval "$(tools/wine-env.sh build/wine)"

cmake --preset release -DTINFORGE_WINE_EXE="$PWD/build/win32/tinforge.exe"
cmake --build --preset release -j"$jobs"
ctest --test-dir build/release --output-on-failure -j"$jobs" --no-tests=error

cmake --preset asan
cmake --build --preset asan -j"$jobs"
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build/asan --output-on-failure -j"$jobs" --no-tests=error
tools/fuzz.sh "${FUZZ_SECONDS:-50}"
echo "all tests passed"
