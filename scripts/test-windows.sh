#!/usr/bin/env bash
# Cross-builds the 32-bit Windows program in build-win/ and runs its tests
# under Wine: the unit tests built as Windows executables, the PE check and
# the end-to-end tests on private X servers. Exits non-zero if any fails.
#
# Usage: scripts/test-windows.sh [extra ctest arguments]
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build="$repo/build-win"

cmake -S "$repo" -B "$build" -G Ninja -DTESSARIL_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchain-i686-w64-mingw32.cmake"
cmake --build "$build"

export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all
PYTHONPATH="$repo/tests" /usr/bin/python3 -B "$repo/tests/windows/prepare_prefix.py"

stop_wineserver() { wineserver -k 2>/dev/null || true; wineserver -w; }
trap stop_wineserver EXIT

cd "$build"
status=0
# Tests that need no display run side by side on one wineserver kept up for
# them all, with Wine's own services already started, so that no test pays
# for that (listing the unit tests runs them under Wine too).
(
  unset DISPLAY
  wineserver -p
  wine cmd /c exit >/dev/null 2>&1
  ctest --output-on-failure -j "$(nproc)" -LE wine_display "$@"
) || status=1
stop_wineserver
# Each end-to-end test brings Wine up on an X server of its own, one at a
# time.
ctest --output-on-failure -L wine_display "$@" || status=1
exit "$status"
