// Console lines, title and keyboard input on Windows. Lines go out as the bytes they are
// (ANSI code page text), so a redirected output holds exactly what was written.
#include "platform/win32/windows_api.h"

#include "platform/platform.h"

namespace platform {

void ConsoleWriteLine(const std::string& text) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
  std::string line = text + "\r\n";
  size_t done = 0;
  while (done < line.size()) {
    DWORD written = 0;
    if (!WriteFile(out, line.data() + done, static_cast<DWORD>(line.size() - done), &written, nullptr) ||
        written == 0)
      return;
    done += written;
  }
}

void SetConsoleTitle(const std::string& title) { SetConsoleTitleA(title.c_str()); }

std::string ConsoleReadLine() {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  std::string line;
  if (in == nullptr || in == INVALID_HANDLE_VALUE) return line;
  // One byte at a time, so nothing after the line end is taken from the input.
  for (;;) {
    char c;
    DWORD got = 0;
    if (!ReadFile(in, &c, 1, &got, nullptr) || got == 0) break;
    if (c == '\n') break;
    line += c;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace platform
