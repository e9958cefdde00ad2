#!/usr/bin/env bash
# The benchmarks (not part of the test suite): builds with TAVLEN_BENCH=ON in build-bench/, times
# refilling Tokens from 10 MB and 20 MB of generated PureBasic text, and measures the peak memory
# of one refill per size in a fresh process. Exits nonzero when a target is missed:
# at least 50 MB/s, 20 MB at most 2.2 times the time of 10 MB, peak memory at most 20 times the text.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTAVLEN_BENCH=ON -DTAVLEN_TESTS=OFF >/dev/null
cmake --build build-bench -j3 --target tokens_bench >/dev/null
bench=build-bench/bench/tokens_bench

csv=$("$bench" --benchmark_format=csv 2>/dev/null)
rss10=$("$bench" --peak-rss 10)
rss20=$("$bench" --peak-rss 20)

{ echo "$csv"; echo "$rss10"; echo "$rss20"; } | awk -F, '
  /^"BM_Refill\/10/ { t10 = $4; b10 = $6 }
  /^"BM_Refill\/20/ { t20 = $4; b20 = $6 }
  /^peak_rss/ {
    split($0, f, " "); size = substr(f[2], 6); ratio[size] = substr(f[6], 7)
    peak[size] = substr(f[5], 6) / 1e6
  }
  END {
    ok = 1
    printf "refill 10 MB: %.1f ms, %.1f MB/s\n", t10, b10 / 1e6
    printf "refill 20 MB: %.1f ms, %.1f MB/s\n", t20, b20 / 1e6
    if (b10 < 50e6 || b20 < 50e6) { ok = 0; print "MISSED: at least 50 MB/s" }
    r = t20 / t10
    printf "time 20 MB / 10 MB: %.2f\n", r
    if (r > 2.2) { ok = 0; print "MISSED: 20 MB at most 2.2 times the time of 10 MB" }
    for (s in ratio) {
      printf "peak memory %s MB: %.1f MB, %.2f times the text\n", s, peak[s], ratio[s]
      if (ratio[s] > 20) { ok = 0; print "MISSED: peak memory at most 20 times the text" }
    }
    print ok ? "all targets met" : "targets missed"
    exit ok ? 0 : 1
  }'
