// The passes that return to a remembered token (Dim accesses, While headers) over generated
// sources of growing size; the fitted complexity must stay linear.
//   flow_bench [benchmark flags]
#include <benchmark/benchmark.h>

#include <string>

#include "converter/run.h"
#include "converter/tokenpasses/controlflow.h"
#include "converter/tokenpasses/declarations.h"
#include "converter/tokens.h"

namespace {

// n element accesses, a nested one in every fourth, after one Dim statement.
std::string ArraySource(long n) {
  std::string text = "Dim grid(100, 100)\n";
  for (long i = 0; i < n; ++i)
    text += i % 4 ? "grid(i, j) = grid(j, i) + 1\n" : "grid(grid(1, 2), 3) = 5\n";
  return text;
}

// n While loops with a condition of a few comparisons each.
std::string WhileSource(long n) {
  std::string text;
  for (long i = 0; i < n; ++i) text += "While a <> b And c = > 2\n  a = a + 1\nWend\n";
  return text;
}

void BM_DimAccesses(benchmark::State& state) {
  const std::string text = ArraySource(state.range(0));
  tavlen::Tokens tokens;
  for (auto _ : state) {
    state.PauseTiming();
    tokens.Refill(text);
    state.ResumeTiming();
    tavlen::ConvertDimArrays(tokens);
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DimAccesses)->RangeMultiplier(2)->Range(12500, 200000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_WhileLoops(benchmark::State& state) {
  const std::string text = WhileSource(state.range(0));
  tavlen::Tokens tokens;
  for (auto _ : state) {
    state.PauseTiming();
    tokens.Refill(text);
    state.ResumeTiming();
    tavlen::ConvertWhileLoops(tokens);
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_WhileLoops)->RangeMultiplier(2)->Range(12500, 200000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
