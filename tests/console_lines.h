// A program's console output as its lines, for the tests that run Tavlen on either system.
#pragma once
#include <string>
#include <vector>

namespace tavlen::consoletest {

// Output split at CR LF; a rest without CR LF becomes a last line marked "<no CR LF>".
inline std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back("<no CR LF>" + out.substr(start));
      break;
    }
    lines.push_back(out.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace tavlen::consoletest
