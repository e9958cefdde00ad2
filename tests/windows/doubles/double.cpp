// A scripted double for the programs that Tavlen and Kestrel start (the compiler, Kestrel,
// Osprey, a program named as the server address). A copy of it named NAME.exe reads NAME.script
// beside itself and runs its lines in order; without a script it ends at once with exit code 0.
//   log PATH            appends the command line as this process got it, TAB, the current
//                       folder and CR LF to PATH
//   print TEXT          writes TEXT and CR LF to standard output
//   raw TEXT            writes TEXT to standard output as it is
//   write PATH<TAB>TEXT creates or replaces PATH with TEXT
//   append PATH<TAB>TEXT
//   sleep MS
//   exit N              ends with exit code N
// TEXT may hold \r, \n, \t and \\. A line "?WORD command" runs command only when the command
// line contains WORD.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    char c = text[++i];
    out += c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : c;
  }
  return out;
}

std::string ReadFile(const std::string& path) {
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    std::fclose(f);
  }
  return bytes;
}

void WriteFile(const std::string& path, const std::string& bytes, const char* mode) {
  if (FILE* f = std::fopen(path.c_str(), mode)) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

void Out(const std::string& bytes) {
  DWORD written = 0;
  ::WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

int main() {
  char self[MAX_PATH + 1] = {0};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string script = self;
  size_t dot = script.find_last_of('.');
  if (dot != std::string::npos) script.resize(dot);
  script = ReadFile(script + ".script");
  std::string command_line = GetCommandLineA();
  char cwd[MAX_PATH + 1] = {0};
  GetCurrentDirectoryA(MAX_PATH, cwd);

  size_t start = 0;
  while (start < script.size()) {
    size_t end = script.find('\n', start);
    if (end == std::string::npos) end = script.size();
    std::string line = script.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '?') {
      size_t blank = line.find(' ');
      if (blank == std::string::npos) continue;
      if (command_line.find(line.substr(1, blank - 1)) == std::string::npos) continue;
      line = line.substr(blank + 1);
    }
    size_t blank = line.find(' ');
    std::string word = line.substr(0, blank);
    std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
    size_t tab = rest.find('\t');
    std::string path = rest.substr(0, tab);
    std::string text = tab == std::string::npos ? "" : Unescape(rest.substr(tab + 1));
    if (word == "log") WriteFile(rest, command_line + "\t" + cwd + "\r\n", "ab");
    else if (word == "print") Out(Unescape(rest) + "\r\n");
    else if (word == "raw") Out(Unescape(rest));
    else if (word == "write") WriteFile(path, text, "wb");
    else if (word == "append") WriteFile(path, text, "ab");
    else if (word == "sleep") Sleep(static_cast<DWORD>(std::atoi(rest.c_str())));
    else if (word == "exit") return std::atoi(rest.c_str());
  }
  return 0;
}
