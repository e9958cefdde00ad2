// What the benchmarks measure of their own process.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tavlen::bench {

// The process's peak resident set in bytes (VmHWM), 0 when unknown.
inline long long PeakResidentBytes() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  long long kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atoll(line + 6);
  std::fclose(f);
  return kb * 1024;
}

}  // namespace tavlen::bench
