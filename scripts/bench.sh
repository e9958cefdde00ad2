#!/usr/bin/env bash
# The benchmarks (not part of the test suite), a Release build in build-bench/:
# 1. the whole conversion chain in-process (text passes, server-code split, token passes,
#    directive passes, final text) on generated sources of 1, 10 and 50 MB, one cold run in a
#    process of its own per size: MB/s, page faults and peak memory. Targets: at least 20 MB/s,
#    50 MB at most 5.5 times the time of 10 MB, peak memory (above what the process held before
#    the source) at most 30 times the source.
# 2. refilling Tokens from 10 MB and 20 MB: at least 50 MB/s, 20 MB at most 2.2 times the time
#    of 10 MB, peak memory at most 20 times the text.
# Times are processor time of the process (the machine may be shared). Exits nonzero when a
# target is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTAVLEN_BENCH=ON -DTAVLEN_TESTS=OFF >/dev/null
cmake --build build-bench -j3 --target pipeline_bench tokens_bench >/dev/null
status=0

pipeline=$(for mb in 1 10 50; do build-bench/bench/pipeline_bench "$mb"; done)
echo "$pipeline" | awk '
  /^pipeline/ {
    for (i = 2; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
    s = v["size"]; t[s] = v["seconds"]; mbps[s] = v["mbps"]; ratio[s] = v["ratio"]
    printf "pipeline %2s MB: %8.3f s, %6.2f MB/s, %d page faults, peak memory %.1f MB (%.1f MB above the process at start) = %.2f times the source\n",
           s, v["seconds"], v["mbps"], v["faults"], v["peak"] / 1e6, (v["peak"] - v["base"]) / 1e6, v["ratio"]
  }
  END {
    ok = 1
    for (s in mbps) {
      if (mbps[s] < 20) { ok = 0; printf "MISSED: at least 20 MB/s (%s MB)\n", s }
      if (ratio[s] > 30) { ok = 0; printf "MISSED: peak memory at most 30 times the source (%s MB)\n", s }
    }
    r = t[50] / t[10]
    printf "time 50 MB / 10 MB: %.2f\n", r
    if (r > 5.5) { ok = 0; print "MISSED: 50 MB at most 5.5 times the time of 10 MB" }
    exit ok ? 0 : 1
  }' || status=1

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
    exit ok ? 0 : 1
  }' || status=1

[ $status = 0 ] && echo "all targets met" || echo "targets missed"
exit $status
