#!/usr/bin/env bash
# Formats the C++ sources with the committed .clang-format, and nothing
# else: compositions, CMake files, scripts and the rest keep the layout they
# were written in (.editorconfig says what that is).
#
# Usage: scripts/format.sh [--check]   (--check: change nothing, fail if a file would change)
set -euo pipefail
cd "$(dirname "$0")/.."

# Files not yet added too, so that a new one is checked before its commit.
mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h')
case "${1:-}" in
  "") clang-format -i "${files[@]}" ;;
  --check) clang-format --dry-run --Werror "${files[@]}" ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac
