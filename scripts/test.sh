#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test:
# the Linux build (unit and end-to-end tests under Xvfb), then the 32-bit
# Windows build (its tests under Wine).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh all

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

if [ -x scripts/test-windows.sh ]; then
  scripts/test-windows.sh
fi
