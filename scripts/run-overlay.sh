#!/usr/bin/env bash
# Builds the Release program and shows the overlay.
#
# With an X server on $DISPLAY the overlay runs there until "X" is pressed,
# and the script returns its exit code. Without one it starts a private Xvfb
# (1920x1080) with a compositing manager and a few coloured windows for the
# overlay to dim, saves a screenshot after about 1.5 s, presses "X" and
# reports the exit code. Everything it starts is stopped when it ends.
#
# Usage: scripts/run-overlay.sh [SCREENSHOT]   (default: out/overlay.png)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build="$repo/build-run"
shot="${1:-$repo/out/overlay.png}"

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSARIL_TESTS=OFF \
  -DTESSARIL_WERROR=ON >/dev/null
ninja -C "$build" tessaril overlay_layout
program="$build/app/tessaril"
export TESSARIL_OVERLAY_LAYOUT="$build/tests/tools/overlay_layout"

if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
  echo "showing the overlay on $DISPLAY; press X to end it"
  status=0
  "$program" || status=$?
  echo "tessaril exited with $status"
  exit "$status"
fi

# The harness starts the private X server and everything on it.
PYTHONPATH="$repo/tests" exec /usr/bin/python3 -B -m harness.show "$program" "$shot"
