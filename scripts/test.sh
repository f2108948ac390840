#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test:
# the format check of the C++ sources, the Linux build (unit and end-to-end
# tests under Xvfb), the same suite again under AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer, the fuzz targets, the 32-bit
# Windows build (its tests under Wine), then the packages: made and checked,
# and the Debian one installed, run and purged on this machine.
# Every build treats warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh all
scripts/format.sh --check

jobs=$(nproc)
run_suite() {  # build-dir, cmake options...
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DTESSARIL_WERROR=ON "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_suite build -DCMAKE_BUILD_TYPE=Release
# No recovery from any report, and leaks fail the run.
export ASAN_OPTIONS=abort_on_error=0:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
run_suite build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARIL_SANITIZE=ON

# The fuzz targets (clang, libFuzzer): the committed corpora and every saved
# reproducer replayed, then a short bounded run of each target.
fuzz/run.sh build-fuzz 20
unset ASAN_OPTIONS UBSAN_OPTIONS

scripts/test-windows.sh

# From the two Release builds above, so this only packs and checks.
scripts/package.sh
tests/package/install_test.sh out/tessaril_*.deb
