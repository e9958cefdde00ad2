#!/usr/bin/env bash
# The libFuzzer targets (not part of the test suite): builds them with clang, AddressSanitizer
# and UndefinedBehaviorSanitizer in build-fuzz/, then runs each for SECONDS seconds (default
# 600), one after the other, or all at once with --parallel. Corpora grow in
# build-fuzz/corpus/<target>/, findings land in build-fuzz/findings/<target>/.
#   scripts/fuzz.sh [--parallel] [SECONDS] [TARGET...]     targets: tokenizer_fuzz pipeline_fuzz
#   scripts/fuzz.sh --check    (the test suite's step) builds both targets and runs each once over
#                              the seeds alone, without fuzzing, so that the same inputs run each time
# Exits nonzero when a target found a crash, a hang, a leak or undefined behaviour.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
parallel=0
check=0
if [ "${1:-}" = "--parallel" ]; then parallel=1; shift; fi
if [ "${1:-}" = "--check" ]; then check=1; shift; fi
seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(tokenizer_fuzz pipeline_fuzz)

CC=clang CXX=clang++ cmake -S fuzz -B build-fuzz -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-fuzz -j3 --target "${targets[@]}" >/dev/null

# Seeds: every PureBasic source of the repository; the tokenizer's first byte picks its mode.
seed() {
  local target=$1 dir=${2:-build-fuzz/corpus/$1}
  mkdir -p "$dir"
  local n=0
  while IFS= read -r -d '' f; do
    n=$((n + 1))
    if [ "$target" = tokenizer_fuzz ]; then
      for mode in 0 1 2 3; do { printf "\\x3$mode"; head -c 4000 "$f"; } >"$dir/seed-$n-$mode"; done
    else
      head -c 4096 "$f" >"$dir/seed-$n"
    fi
  done < <(find examples tests runtime -name '*.pb' -print0)
}

# A target with the sanitizers' settings and the limits that every run of it takes:
#   target NAME ARGS...
target() {
  local name=$1
  shift
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "build-fuzz/$name" -max_len=4096 -timeout=10 -rss_limit_mb=2048 "$@"
}

run() {
  local t=$1
  seed "$t"
  mkdir -p "build-fuzz/findings/$t"
  target "$t" "build-fuzz/corpus/$t" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="build-fuzz/findings/$t/" >"build-fuzz/$t.log" 2>&1
}

if [ $check = 1 ]; then
  for t in "${targets[@]}"; do
    rm -rf "build-fuzz/seeds/$t"
    seed "$t" "build-fuzz/seeds/$t"
    target "$t" -runs=0 "build-fuzz/seeds/$t" >"build-fuzz/$t.check.log" 2>&1 ||
      { cat "build-fuzz/$t.check.log"; echo "$t: failed on a seed"; exit 1; }
    echo "$t: every seed ran clean ($(find "build-fuzz/seeds/$t" -type f | wc -l) inputs)"
  done
  exit 0
fi

status=0
if [ $parallel = 1 ]; then
  pids=()
  for t in "${targets[@]}"; do run "$t" & pids+=($!); done
  for p in "${pids[@]}"; do wait "$p" || status=1; done
else
  for t in "${targets[@]}"; do run "$t" || status=1; done
fi
for t in "${targets[@]}"; do
  echo "$t: $(grep -E '^stat::number_of_executed_units' "build-fuzz/$t.log" | awk '{print $2}') executions," \
       "$(find "build-fuzz/findings/$t" -type f | wc -l) findings (log: build-fuzz/$t.log)"
done
exit $status
