// Starting programs on Windows: CreateProcessA with one command line, a pipe for standard
// output, and ShellExecuteA for documents and addresses.
#include "platform/win32/windows_api.h"
// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/lines.h"
#include "platform/platform.h"

namespace platform {
namespace {

// The path in double quotes unless it begins with one, then a blank and the parameters
// joined by blanks when there are any.
std::string CommandLine(const std::string& program, const std::vector<std::string>& parameters) {
  std::string line = !program.empty() && program[0] == '"' ? program : "\"" + program + "\"";
  std::string text;
  for (const std::string& p : parameters) {
    if (!text.empty()) text += ' ';
    text += p;
  }
  if (!text.empty()) line += " " + text;
  return line;
}

// An inheritable copy of one of this process's standard handles; nullptr when it has none.
HANDLE InheritableCopy(DWORD which) {
  HANDLE h = GetStdHandle(which);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return nullptr;
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
    return nullptr;
  return copy;
}

void CloseIf(HANDLE h) {
  if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

// Starts the command line; with output set, the child's standard output is that handle and its
// other standard handles are this process's own.
bool Start(const std::string& program, const std::vector<std::string>& parameters,
           const std::string& working_folder, HANDLE output, PROCESS_INFORMATION* pi) {
  if (program.empty()) return false;
  std::string line = CommandLine(program, parameters);
  std::vector<char> buffer(line.begin(), line.end());
  buffer.push_back('\0');
  STARTUPINFOA si;
  ZeroMemory(&si, sizeof si);
  si.cb = sizeof si;
  HANDLE in = nullptr, err = nullptr;
  if (output) {
    in = InheritableCopy(STD_INPUT_HANDLE);
    err = InheritableCopy(STD_ERROR_HANDLE);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = output;
    si.hStdError = err;
  }
  ZeroMemory(pi, sizeof *pi);
  BOOL ok = CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, output ? TRUE : FALSE, 0, nullptr,
                           working_folder.empty() ? nullptr : working_folder.c_str(), &si, pi);
  CloseIf(in);
  CloseIf(err);
  return ok != 0;
}

int ExitCodeOf(HANDLE process) {
  WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  if (!GetExitCodeProcess(process, &code)) return -1;
  return static_cast<int>(code);
}

class PipedProgram : public ProgramOutput {
 public:
  PipedProgram(PROCESS_INFORMATION pi, HANDLE pipe) : pi_(pi), pipe_(pipe) {}
  ~PipedProgram() override {
    CloseIf(pipe_);
    CloseIf(pi_.hThread);
    CloseIf(pi_.hProcess);
  }

  bool IsRunning() override {
    if (lines_.HasText()) return true;
    if (!eof_ && Available() > 0) return true;
    if (!Ended()) return true;
    // Ended, and all it wrote has been read: what it wrote is in the pipe before it ends.
    if (!eof_ && Available() == 0) eof_ = true;
    return !eof_ || lines_.HasText();
  }

  bool AvailableOutput() override {
    if (lines_.HasLine()) return true;
    if (!eof_) {
      if (Available() > 0) Fill();
      else if (Ended()) eof_ = Available() == 0;
      else WaitForSingleObject(pi_.hProcess, 10);  // a caller that asks again at once does not spin
    }
    return lines_.HasLine() || (eof_ && lines_.HasText());
  }

  std::string ReadLine() override {
    while (!lines_.HasLine() && !eof_) {
      if (Available() > 0) Fill();
      else if (Ended()) eof_ = Available() == 0;
      else WaitForSingleObject(pi_.hProcess, 10);
    }
    return lines_.TakeLine();
  }

  int ExitCode() override { return ExitCodeOf(pi_.hProcess); }

 private:
  bool Ended() { return WaitForSingleObject(pi_.hProcess, 0) != WAIT_TIMEOUT; }
  // Bytes waiting in the pipe; 0 once it is broken (every writer gone), which also ends it.
  DWORD Available() {
    DWORD avail = 0;
    if (!PeekNamedPipe(pipe_, nullptr, 0, nullptr, &avail, nullptr)) {
      eof_ = true;
      return 0;
    }
    return avail;
  }
  void Fill() {
    char chunk[4096];
    DWORD got = 0;
    if (ReadFile(pipe_, chunk, sizeof chunk, &got, nullptr) && got > 0) lines_.Append(chunk, got);
    else eof_ = true;
  }

  PROCESS_INFORMATION pi_;
  HANDLE pipe_;
  LineBuffer lines_;
  bool eof_ = false;
};

}  // namespace

bool RunProgram(const std::string& program, const std::vector<std::string>& parameters,
                const std::string& working_folder, bool wait, int* exit_code) {
  PROCESS_INFORMATION pi;
  if (!Start(program, parameters, working_folder, nullptr, &pi)) return false;
  if (wait) {
    int code = ExitCodeOf(pi.hProcess);
    if (exit_code) *exit_code = code;
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

std::unique_ptr<ProgramOutput> RunProgramWithOutput(const std::string& program,
                                                    const std::vector<std::string>& parameters,
                                                    const std::string& working_folder) {
  SECURITY_ATTRIBUTES sa;
  ZeroMemory(&sa, sizeof sa);
  sa.nLength = sizeof sa;
  sa.bInheritHandle = TRUE;
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &sa, 0)) return nullptr;
  // Only the child's end is inherited.
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  PROCESS_INFORMATION pi;
  bool started = Start(program, parameters, working_folder, write_end, &pi);
  CloseHandle(write_end);
  if (!started) {
    CloseHandle(read_end);
    return nullptr;
  }
  return std::make_unique<PipedProgram>(pi, read_end);
}

void OpenWithShell(const std::string& target) {
  if (target.empty()) return;
  SHELLEXECUTEINFOA info;
  ZeroMemory(&info, sizeof info);
  info.cbSize = sizeof info;
  // No error box: a failure is silent.
  info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.lpVerb = "open";
  info.lpFile = target.c_str();
  info.nShow = SW_SHOWNORMAL;
  ShellExecuteExA(&info);
}

}  // namespace platform
