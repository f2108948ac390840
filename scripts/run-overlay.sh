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

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSARIL_TESTS=OFF >/dev/null
ninja -C "$build" tessaril
program="$build/app/tessaril"

if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
  echo "showing the overlay on $DISPLAY; press X to end it"
  status=0
  "$program" || status=$?
  echo "tessaril exited with $status"
  exit "$status"
fi

for tool in Xvfb xcompmgr xdotool import xlogo xclock xeyes; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps.sh" >&2; exit 1; }
done

pids=()
workdir=$(mktemp -d)
cleanup() {
  local pid
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[i]}
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$workdir"
}
trap cleanup EXIT

# wait_until SECONDS WHAT COMMAND...: retries COMMAND until it succeeds.
wait_until() {
  local limit=$1 what=$2
  shift 2
  for ((tries = limit * 20; tries > 0; tries--)); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.05
  done
  echo "timed out after $limit s waiting for $what" >&2
  exit 1
}

# Xvfb picks a free display number and writes it once it takes connections.
mkfifo "$workdir/display"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1920x1080x24 3>"$workdir/display" \
  >/dev/null 2>&1 &
pids+=($!)
read -r -t 15 number <"$workdir/display" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number"
echo "started Xvfb on $DISPLAY"

xcompmgr >/dev/null 2>&1 &
pids+=($!)
# Something to see through the dimmed overlay: a clock that keeps moving,
# the X logo and a pair of eyes, in colour, covering the screen.
xlogo -geometry 960x1080+0+0 -bg '#1d4e89' -fg '#e8a33d' &
pids+=($!)
xclock -geometry 960x540+960+0 -update 1 -bg '#f4e9d8' -fg '#8a1c1c' -hd '#1d4e89' -hl '#1d4e89' &
pids+=($!)
xeyes -geometry 960x540+960+540 -bg '#3c8d5a' -fg '#ffffff' &
pids+=($!)
wait_until 10 "the background windows" xdotool search --onlyvisible --class xeyes

"$program" &
overlay=$!
pids+=("$overlay")
wait_until 15 "the overlay window" xdotool search --onlyvisible --classname '^tessaril$'
sleep 1.5

mkdir -p "$(dirname "$shot")"
import -window root "$shot"
echo "screenshot: $shot"

# The "X" button: 31x22 units, 8 from the top and right edges; the private
# server has no Xft.dpi, so a unit is a pixel.
xdotool mousemove $((1920 - 39 + 15)) $((8 + 11)) click 1
status=0
for ((tries = 100; tries > 0; tries--)); do
  kill -0 "$overlay" 2>/dev/null || break
  sleep 0.05
done
if kill -0 "$overlay" 2>/dev/null; then
  echo "the overlay did not end within 5 s of pressing X" >&2
  exit 1
fi
wait "$overlay" || status=$?
echo "tessaril exited with $status"
exit "$status"
