// The whole conversion chain in-process on a generated source of a given size.
//   pipeline_bench MB [--output FILE] [--source FILE] [--steps]
// Converts a generated source of MB megabytes once, in a process set up as Tavlen sets up its
// own (freed memory kept for reuse), prints one line with the size, the processor time, MB/s,
// the page faults and the process's peak resident memory, and writes the script text to FILE
// (and the source to its FILE) when asked. Run one process per size, so that each conversion
// starts as a run of Tavlen does and each peak is its own. With --steps, it prints the time of
// each step and the peak memory after it.
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "bench/generate.h"
#include "bench/measure.h"
#include "bench/pipeline.h"
#include "platform/platform.h"

namespace {

using tavlen::bench::PeakResidentBytes;

constexpr size_t kMB = 1000 * 1000;

double CpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double step_start = 0;
void PrintStep(const char* step) {
  double now = CpuSeconds();
  std::printf("  %-28s %8.1f ms  peak %7.1f MB\n", step, (now - step_start) * 1000,
              static_cast<double>(PeakResidentBytes()) / 1e6);
  step_start = now;
}

// Minor page faults so far: fresh memory is what costs most on a virtual machine.
long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: pipeline_bench MB [--output FILE] [--source FILE]\n");
    return 2;
  }
  const size_t megabytes = std::strtoul(argv[1], nullptr, 10);
  std::string output, source_copy;
  bool steps = false;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--steps") == 0) steps = true;
    else if (std::strcmp(argv[i], "--output") == 0 && i + 1 < argc) output = argv[++i];
    else if (std::strcmp(argv[i], "--source") == 0 && i + 1 < argc) source_copy = argv[++i];
  }

  platform::KeepFreedMemory();  // as Tavlen's main does
  // What the process holds before there is a source (its code and libraries) is no memory
  // the conversion needs; the ratio is taken on the peak above it.
  const long long base = PeakResidentBytes();

  // The source's folder, holding the include file that every block names.
  std::string folder = platform::TempFolder() + "tavlen-bench-" + std::to_string(getpid()) + "/";
  platform::CreateFolderPath(folder);
  const std::string include = folder + tavlen::bench::kIncludeName;
  WriteFile(include, tavlen::bench::kIncludeText);

  const std::string source = tavlen::bench::GenerateSource(megabytes * kMB);
  if (!source_copy.empty()) WriteFile(source_copy, source);
  tavlen::Run run;
  tavlen::pipeline::Prepare(run);
  run.SourceFile = folder + "bench.pb";
  const auto start = std::chrono::steady_clock::now();
  const long faults_start = MinorFaults();
  const double cpu_start = step_start = CpuSeconds();
  const std::string script = tavlen::pipeline::Convert(run, source, steps ? PrintStep : nullptr);
  const double cpu = CpuSeconds() - cpu_start;
  const long faults = MinorFaults() - faults_start;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long long peak = PeakResidentBytes();
  std::remove(include.c_str());
  rmdir(folder.c_str());
  if (!output.empty() && !WriteFile(output, script)) {
    std::fprintf(stderr, "cannot write %s\n", output.c_str());
    return 1;
  }
  // The figures judged are those of processor time: the machine may be shared.
  std::printf(
      "pipeline size=%zu bytes=%zu script=%zu seconds=%.4f mbps=%.2f wall=%.4f faults=%ld peak=%lld base=%lld "
      "ratio=%.2f\n",
      megabytes, source.size(), script.size(), cpu, static_cast<double>(source.size()) / 1e6 / cpu, wall, faults, peak,
      base, static_cast<double>(peak - base) / static_cast<double>(source.size()));
  return script.empty() ? 1 : 0;
}
