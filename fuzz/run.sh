#!/usr/bin/env bash
# Replays each fuzz target's committed corpus and saved reproducers, then
# fuzzes each target for a while into a scratch corpus in the build folder.
#
#   fuzz/run.sh <build-dir> [seconds-per-target]     (default 20; 0: replay only)
#
# Configures the build folder first if it is new (clang, -DTESSARIL_FUZZ=ON)
# and brings the targets up to date.
# Exits non-zero on any crash, leak, timeout or out-of-memory, after printing
# where libFuzzer wrote the input that caused it.
set -u

if [[ $# -lt 1 || $# -gt 2 ]]; then
  echo "usage: $0 <build-dir> [seconds-per-target]" >&2
  exit 2
fi
seconds=${2:-20}
here=$(cd "$(dirname "$0")" && pwd)
targets=(fuzz_composition fuzz_png_scaled)

if [[ ! -f $1/CMakeCache.txt ]]; then
  CC=clang CXX=clang++ cmake -S "$here/.." -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTESSARIL_FUZZ=ON -DTESSARIL_TESTS=OFF -DTESSARIL_WERROR=ON || exit 2
fi
cmake --build "$1" --target "${targets[@]}" || exit 2
build=$(cd "$1" && pwd) || exit 2

declare -A max_len=([fuzz_composition]=8192 [fuzz_png_scaled]=32768)
common=(-timeout=5 -rss_limit_mb=1024 -malloc_limit_mb=512 -print_final_stats=1)
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=0

# The directories given that exist; git keeps no empty regressions folder.
existing() {
  for dir in "$@"; do
    [[ -d $dir ]] && echo "$dir"
  done
}

report_failure() {
  local target=$1 log=$2
  failed=1
  echo "FAIL $target (log: $log)"
  grep -E '^==[0-9]+==ERROR|^SUMMARY|runtime error|broken contract|ALARM|out-of-memory|Test unit written to' \
    "$log" | head -20
}

summary() {
  local target=$1 log=$2 elapsed=$3
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  echo "$target: ${runs:-?} executions in ${elapsed}s; $(grep -E '^#[0-9]+' "$log" | tail -1)"
}

for target in "${targets[@]}"; do
  binary=$build/fuzz/$target
  if [[ ! -x $binary ]]; then
    echo "FAIL $target: $binary is not built" >&2
    failed=1
    continue
  fi
  corpus=$here/corpus/$target
  logs=$build/fuzz-logs
  artifacts=$build/fuzz-artifacts/$target/
  mkdir -p "$logs" "$artifacts"
  mapfile -t inputs < <(existing "$corpus" "$here/regressions/$target")

  log=$logs/$target.replay.log
  start=$SECONDS
  if ! "$binary" -runs=0 "${common[@]}" -artifact_prefix="$artifacts" "${inputs[@]}" >"$log" 2>&1; then
    report_failure "$target" "$log"
    continue
  fi
  echo "replay $(summary "$target" "$log" $((SECONDS - start)))"
  [[ $seconds -gt 0 ]] || continue

  scratch=$build/fuzz-corpus/$target
  mkdir -p "$scratch"
  dict=()
  [[ -f $here/$target.dict ]] && dict=(-dict="$here/$target.dict")
  log=$logs/$target.fuzz.log
  start=$SECONDS
  if ! "$binary" "${common[@]}" -max_len="${max_len[$target]}" -max_total_time="$seconds" \
    "${dict[@]}" -artifact_prefix="$artifacts" "$scratch" "${inputs[@]}" >"$log" 2>&1; then
    report_failure "$target" "$log"
    continue
  fi
  echo "fuzz $(summary "$target" "$log" $((SECONDS - start)))"
done
exit $failed
