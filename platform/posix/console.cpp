// Console lines, title and keyboard input on POSIX.
#include <unistd.h>

#include <cstdio>

#include "platform/platform.h"

namespace platform {

void ConsoleWriteLine(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fwrite("\r\n", 1, 2, stdout);
  std::fflush(stdout);
}

void SetConsoleTitle(const std::string& title) {
  if (!isatty(STDOUT_FILENO)) return;
  std::fputs("\033]0;", stdout);
  for (char c : title)
    if (static_cast<unsigned char>(c) >= 32 && c != 127) std::fputc(c, stdout);
  std::fputs("\007", stdout);
  std::fflush(stdout);
}

std::string ConsoleReadLine() {
  std::string line;
  int c;
  while ((c = std::fgetc(stdin)) != EOF && c != '\n') line += static_cast<char>(c);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace platform
