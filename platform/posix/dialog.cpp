// The Yes/No question: an FLTK dialog when an X display can be opened, else the question on
// the console (standard error, so the run's own lines on standard output stay as they are),
// answered on standard input.
#include <FL/Fl.H>
#include <FL/fl_ask.H>
#include <FL/x.H>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace platform {
namespace {

// Opens the display for FLTK; false when there is none. FLTK's own opening ends the
// process when it fails, so the display is opened here first.
bool OpenDisplay() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return false;
  if (fl_display) return true;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  fl_open_display(display);
  return true;
}

std::string ReadAnswer() {
  std::string line;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, stdin)) {
    line += buffer;
    if (!line.empty() && line.back() == '\n') break;
  }
  return line;
}

// y or yes in any letter case, blanks and tabs around it allowed.
bool IsYes(const std::string& answer) {
  size_t b = answer.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return false;
  size_t e = answer.find_last_not_of(" \t\r\n");
  std::string word = answer.substr(b, e - b + 1);
  for (char& c : word)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return word == "y" || word == "yes";
}

}  // namespace

bool AskYesNo(const std::string& title, const std::string& question) {
  if (OpenDisplay()) {
    fl_message_title(title.c_str());
    // Button 0 is also the answer when the dialog is closed or escaped.
    int answer = fl_choice("%s", "No", "Yes", nullptr, question.c_str());
    Fl::flush();
    return answer == 1;
  }
  std::string prompt = title + ": " + question + " [y/N] ";
  std::fflush(stdout);
  std::fwrite(prompt.data(), 1, prompt.size(), stderr);
  std::fflush(stderr);
  std::string answer = ReadAnswer();
  if (answer.empty() || answer.back() != '\n') std::fputc('\n', stderr);  // end of input: close the prompt's line
  return IsYes(answer);
}

}  // namespace platform
