#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test:
# the Linux build (unit and end-to-end tests under Xvfb), the same suite
# again under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer,
# the fuzz targets, then the 32-bit Windows build (its tests under Wine).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh all

jobs=$(nproc)
run_suite() {  # build-dir, cmake options...
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_suite build -DCMAKE_BUILD_TYPE=Release
# No recovery from any report, and leaks fail the run.
export ASAN_OPTIONS=abort_on_error=0:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
run_suite build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARIL_SANITIZE=ON

# The fuzz targets (clang, libFuzzer): the committed corpora and every saved
# reproducer replayed, then a short bounded run of each target.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSARIL_FUZZ=ON -DTESSARIL_TESTS=OFF
cmake --build build-fuzz -j "$jobs" --target fuzz_composition fuzz_png_scaled
fuzz/run.sh build-fuzz 20
unset ASAN_OPTIONS UBSAN_OPTIONS

scripts/test-windows.sh
