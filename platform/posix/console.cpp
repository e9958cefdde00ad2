// Console lines, title and keyboard input on POSIX.
#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "platform/platform.h"

namespace platform {
namespace {

void IgnoreSignal(int) {}

// A reader that goes away (a pipe closed early) must not end the run halfway: its lines are
// lost, the conversion goes on. A handler that does nothing, not SIG_IGN, so that the programs
// a run starts get the usual behaviour back when they begin.
void SurviveClosedOutput() {
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_handler = IgnoreSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(SIGPIPE, &action, nullptr) == 0;
  }();
  (void)installed;
}

}  // namespace

void ConsoleWriteLine(const std::string& text) {
  SurviveClosedOutput();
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
