// Fuzz target: the whole text and token pipeline on any bytes, source in, script text out,
// with the framework rows in memory.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bench/pipeline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One run for all inputs, prepared afresh each time, so the token list's storage is reused.
  static tavlen::Run run;
  tavlen::pipeline::Prepare(run);
  tavlen::pipeline::Convert(run, std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
