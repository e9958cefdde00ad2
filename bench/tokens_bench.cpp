// Refilling Tokens from a generated PureBasic text of 10 MB and 20 MB.
//   tokens_bench [benchmark flags]   times the refill (bytes per second)
//   tokens_bench --peak-rss MB       refills once from MB megabytes and prints the peak
//                                    resident memory and the time of that first refill;
//                                    run it in a fresh process per size
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/measure.h"
#include "converter/tokens.h"

namespace {

using tavlen::bench::PeakResidentBytes;

// A deterministic program text of at least size bytes: procedures with declarations, loops,
// conditions, every number form, strings, comments, constants and pointers.
std::string GenerateSource(size_t size) {
  std::string text;
  text.reserve(size + 1024);
  char buffer[1024];
  for (unsigned n = 0; text.size() < size; ++n) {
    std::snprintf(buffer, sizeof buffer,
                  "Procedure.i Compute%u(a.i, *p.Point, s$ = \"default\")\n"
                  "  Protected i.i, total.d = 0.0 ; running sum\n"
                  "  Protected.s *name\n"
                  "  For i = 0 To %u Step 2\n"
                  "    If a > $%X And %%1010 <> i\n"
                  "      total + a * *p\\x / 3.5e-2\n"
                  "    ElseIf s$ = \"x;y\" Or a <= #LIMIT_%u\n"
                  "      total = total - (a %% 7) * 'A'\n"
                  "    EndIf\n"
                  "  Next\n"
                  "  Debug \"value of Compute%u: \" + Str(total)\n"
                  "  ProcedureReturn total\n"
                  "EndProcedure\n"
                  "\n",
                  n, n % 1000, n * 31u, n % 97, n);
    text += buffer;
  }
  return text;
}

constexpr size_t kMB = 1000 * 1000;

// Steady state, as in a run: one Tokens refilled again and again, its storage kept.
void BM_Refill(benchmark::State& state) {
  const std::string text = GenerateSource(static_cast<size_t>(state.range(0)) * kMB);
  tavlen::Tokens tokens;
  tokens.Refill(text);  // the first refill makes the storage; the timed ones reuse it
  for (auto _ : state) {
    tokens.Refill(text);
    benchmark::DoNotOptimize(tokens.Size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["tokens"] = static_cast<double>(tokens.Size());
}
BENCHMARK(BM_Refill)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The first refill of a run: a new Tokens each time, its storage made and released.
void BM_RefillFresh(benchmark::State& state) {
  const std::string text = GenerateSource(static_cast<size_t>(state.range(0)) * kMB);
  size_t count = 0;
  for (auto _ : state) {
    tavlen::Tokens tokens;
    tokens.Refill(text);
    count = tokens.Size();
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["tokens"] = static_cast<double>(count);
}
BENCHMARK(BM_RefillFresh)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int PeakRss(size_t megabytes) {
  const std::string text = GenerateSource(megabytes * kMB);
  tavlen::Tokens tokens;
  auto start = std::chrono::steady_clock::now();
  tokens.Refill(text);
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  long long peak = PeakResidentBytes();
  std::printf("peak_rss size=%zu bytes=%zu tokens=%zu peak=%lld ratio=%.2f first_refill_ms=%.1f\n", megabytes,
              text.size(), tokens.Size(), peak, static_cast<double>(peak) / static_cast<double>(text.size()), ms);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--peak-rss") == 0) return PeakRss(std::strtoul(argv[2], nullptr, 10));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
