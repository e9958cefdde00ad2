#!/usr/bin/env bash
# The benchmarks (not part of the test suite), built with TAVLEN_BENCH=ON in build-bench/.
# 1. The whole conversion chain in-process (text passes, server-code split, token passes,
#    directive passes, final text) on generated sources of 1, 10 and 50 MB, each a cold run in a
#    process of its own, five rounds (the sizes in turn, then in the reverse order, so that a
#    change of load on the machine meets every size alike): MB/s (processor time) of the median
#    round, page faults and peak memory. Targets:
#    at least 20 MB/s, 50 MB at most 5.5 times the time of 10 MB, peak memory (above what the
#    process held before the source) at most 30 times the source.
# 2. Refilling Tokens from 10 MB and 20 MB of generated PureBasic text, then one refill per size
#    in a fresh process for its peak memory. Each timing is the median of five runs, interleaved
#    so that a change of load on the machine meets every size alike. The targets are checked on
#    the steady-state refill (one Tokens refilled again and again, as in a run) and on the peak
#    memory: at least 50 MB/s, 20 MB at most 2.2 times the time of 10 MB, peak memory at most 20
#    times the text. The refill of a new Tokens and the first refill of a process are shown for
#    information.
# Exits nonzero when a target is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVLEN_BENCH=ON -DTAVLEN_TESTS=OFF >/dev/null
cmake --build build-bench -j3 --target pipeline_bench tokens_bench >/dev/null
status=0

# Five rounds over the sizes; each size is judged by its median round (the time of a cold
# process on a shared virtual machine varies up to twice from one minute to the next) and by the
# highest of its peaks. The fastest round is shown for information.
pipeline=$(for round in 1 2 3 4 5; do
  if ((round % 2)); then sizes="1 10 50"; else sizes="50 10 1"; fi
  for mb in $sizes; do build-bench/bench/pipeline_bench "$mb"; done
done)
echo "$pipeline" | awk '
  /^pipeline/ {
    for (i = 2; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
    s = v["size"]; n = ++runs[s]; secs[s, n] = v["seconds"]; bytes[s] = v["bytes"]
    printf "pipeline %2s MB, round %d: %8.3f s, %6.2f MB/s, %d page faults, peak memory %.1f MB (%.1f MB above the process at start) = %.2f times the source\n",
           s, n, v["seconds"], v["mbps"], v["faults"], v["peak"] / 1e6, (v["peak"] - v["base"]) / 1e6, v["ratio"]
    if (v["ratio"] > ratio[s]) ratio[s] = v["ratio"]
  }
  END {
    for (s in runs) {
      # the median of the rounds
      for (i = 1; i <= runs[s]; ++i) a[i] = secs[s, i]
      for (i = 1; i <= runs[s]; ++i) for (j = i + 1; j <= runs[s]; ++j) if (a[j] < a[i]) { x = a[i]; a[i] = a[j]; a[j] = x }
      t[s] = a[int((runs[s] + 1) / 2)]; mbps[s] = bytes[s] / 1e6 / t[s]
      printf "pipeline %2s MB: median %.3f s, %.2f MB/s (fastest round %.2f MB/s); highest peak memory %.2f times the source\n",
             s, t[s], mbps[s], bytes[s] / 1e6 / a[1], ratio[s]
    }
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

csv=$("$bench" --benchmark_format=csv --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true 2>/dev/null)
rss10=$("$bench" --peak-rss 10)
rss20=$("$bench" --peak-rss 20)
{ echo "$csv"; echo "$rss10"; echo "$rss20"; } | awk -F, '
  /_median"/ {
    name = $1; gsub(/"/, "", name); split(name, part, "/")
    ms[part[1] "/" part[2]] = $4; rate[part[1] "/" part[2]] = $6
  }
  /^peak_rss/ {
    n = split($0, f, " ")
    for (i = 2; i <= n; ++i) { split(f[i], kv, "="); v[kv[1]] = kv[2] }
    size[v["size"]] = 1; peak[v["size"]] = v["peak"] / 1e6; ratio[v["size"]] = v["ratio"]
    first[v["size"]] = v["first_refill_ms"]; bytes[v["size"]] = v["bytes"]; tokens[v["size"]] = v["tokens"]
  }
  END {
    ok = 1
    for (s = 10; s <= 20; s += 10)
      printf "refill %d MB: %.1f ms, %.1f MB/s (%d tokens)\n", s, ms["BM_Refill/" s], rate["BM_Refill/" s] / 1e6, tokens[s]
    if (rate["BM_Refill/10"] < 50e6 || rate["BM_Refill/20"] < 50e6) { ok = 0; print "MISSED: at least 50 MB/s" }
    r = ms["BM_Refill/20"] / ms["BM_Refill/10"]
    printf "time 20 MB / 10 MB: %.2f\n", r
    if (r > 2.2) { ok = 0; print "MISSED: 20 MB at most 2.2 times the time of 10 MB" }
    for (s = 10; s <= 20; s += 10) {
      printf "peak memory %d MB: %.1f MB, %.2f times the text\n", s, peak[s], ratio[s]
      if (ratio[s] > 20) { ok = 0; print "MISSED: peak memory at most 20 times the text" }
    }
    for (s = 10; s <= 20; s += 10)
      printf "for information: refill of a new Tokens %d MB: %.1f ms, %.1f MB/s; first refill of a process: %.1f ms, %.1f MB/s\n",
             s, ms["BM_RefillFresh/" s], rate["BM_RefillFresh/" s] / 1e6, first[s], bytes[s] / first[s] / 1e3
    exit ok ? 0 : 1
  }' || status=1

[ $status = 0 ] && echo "all targets met" || echo "targets missed"
exit $status
