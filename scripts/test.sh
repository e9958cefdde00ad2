#!/usr/bin/env bash
# The whole test suite: a normal build, one with AddressSanitizer and UndefinedBehaviorSanitizer,
# the Windows build under wine, and the fuzz targets' clang build run over their seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTAVLEN_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

# The same programs cross-built for Windows and run under wine.
scripts/test-windows.sh

# The fuzz targets build with clang and run clean over their seeds (fuzzing itself is
# scripts/fuzz.sh with a time).
scripts/fuzz.sh --check
