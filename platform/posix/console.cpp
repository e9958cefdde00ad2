#include <cstdio>

#include "platform/platform.h"

namespace platform {

void ConsoleWriteLine(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fwrite("\r\n", 1, 2, stdout);
  std::fflush(stdout);
}

}  // namespace platform
