/*
 * Sets up the Windows tests' world and runs programs in it. A Sandbox builds a fresh folder under
 * the temporary folder holding a copy of Tavlen.exe, its system tree, an optional framework.db and
 * double programs, then removes it all when destroyed. A double is a copy of one test executable
 * with a same-named .script file beside it that tells it what to do. Run starts a program in that
 * folder with a changed environment, feeds its standard input and collects its standard output.
 * The per-user Tavlen.ini and Kestrel.ini are shared by all sandboxes, so each sandbox deletes
 * them when it is built and when it is destroyed.
 */
#include "winbox.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

namespace winbox {
namespace {

// Numbers the sandboxes of this process; together with the process id it gives each sandbox its
// own root, such as tvlwin_1234_2\.
int counter = 0;

// Both folders end with a backslash. Subfolders are copied depth-first, and existing target files
// are overwritten.
void CopyTree(const std::string& from, const std::string& to) {
  MakeFolders(to);
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((from + "*.*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = data.cFileName;
    if (name == "." || name == "..") continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) CopyTree(from + name + "\\", to + name + "\\");
    else CopyFileA((from + name).c_str(), (to + name).c_str(), FALSE);
  } while (FindNextFileA(find, &data));
  FindClose(find);
}

// Takes a folder ending with a backslash. Files are made writable before deleting so read-only
// ones go too, and the emptied folder is removed last. A folder that does not exist is ignored.
void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((folder + "*.*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::string name = data.cFileName;
      if (name == "." || name == "..") continue;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(folder + name + "\\");
      } else {
        SetFileAttributesA((folder + name).c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA((folder + name).c_str());
      }
    } while (FindNextFileA(find, &data));
    FindClose(find);
  }
  RemoveDirectoryA(folder.c_str());
}

// Changes only ASCII letters, which is enough to compare variable names the way Windows does,
// ignoring case.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// The environment block of this process with the changes applied.
std::vector<char> Environment(const std::map<std::string, std::optional<std::string>>& changes) {
  // Starts from this process's environment. Each change removes every entry whose name matches
  // without regard to case, then appends the new entry unless the value is nullopt. For example,
  // {"path", "x"} drops PATH=... and adds path=x.
  std::vector<std::string> entries;
  char* block = GetEnvironmentStringsA();
  // The block is a run of NUL-terminated strings ending at an empty one.
  for (const char* p = block; *p; p += std::strlen(p) + 1) entries.push_back(p);
  FreeEnvironmentStringsA(block);
  for (const auto& [name, value] : changes) {
    std::string key = Upper(name) + "=";
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const std::string& e) { return Upper(e.substr(0, key.size())) == key; }),
                  entries.end());
    if (value) entries.push_back(name + "=" + *value);
  }
  std::vector<char> out;
  for (const std::string& e : entries) {
    out.insert(out.end(), e.begin(), e.end());
    out.push_back('\0');
  }
  // The extra NUL ends the block as CreateProcess expects.
  out.push_back('\0');
  return out;
}

}  // namespace

// Maps a Unix path to wine's Z: drive, so /tmp/a becomes Z:\tmp\a; any other path is returned as
// it is.
std::string WindowsPath(const std::string& path) {
  if (path.empty() || path[0] != '/') return path;
  std::string out = "Z:";
  for (char c : path) out += c == '/' ? '\\' : c;
  return out;
}

// The build supplies both folders; a backslash is added so file names can be appended directly.
std::string AppDir() { return WindowsPath(TAVLEN_APP_DIR) + "\\"; }
std::string DoubleDir() { return WindowsPath(TAVLEN_DOUBLE_DIR) + "\\"; }

// A missing or unreadable file gives an empty string, so tests compare against "" rather than
// failing here.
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

// Creates the parent folders first. If the file cannot be opened, nothing is written and no error
// is reported.
void WriteFile(const std::string& path, const std::string& bytes) {
  size_t cut = path.find_last_of("\\/");
  if (cut != std::string::npos) MakeFolders(path.substr(0, cut + 1));
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void MakeFolders(const std::string& path) {
  for (size_t i = 3; i < path.size(); ++i)
    if (path[i] == '\\') CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
}

Sandbox::Sandbox() : Sandbox(Options()) {}

Sandbox::Sandbox(const Options& options) {
  char temp[MAX_PATH + 1] = {0};
  GetTempPathA(MAX_PATH, temp);
  // The path from GetTempPathA already ends with a backslash.
  root_ = std::string(temp) + "tvlwin_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++counter) + "\\";
  // Clears anything left under the same name by an earlier process with the same id.
  RemoveTree(root_);
  app_ = root_ + "app\\";
  temp_ = root_ + "temp\\";
  MakeFolders(app_);
  MakeFolders(temp_);
  CopyFileA((AppDir() + "Tavlen.exe").c_str(), (app_ + "Tavlen.exe").c_str(), FALSE);
  // The options let a test leave out framework.db, Kestrel.exe or Osprey.exe to reach Tavlen's
  // "not found" messages.
  if (options.framework_db) CopyFileA((AppDir() + "framework.db").c_str(), (app_ + "framework.db").c_str(), FALSE);
  CopyTree(AppDir() + "system\\", app_ + "system\\");
  if (options.kestrel) Double(app_ + "Kestrel.exe", "");
  if (options.osprey) Double(app_ + "Osprey.exe", "");
  // The per-user folder is the one of the wine prefix: each sandbox starts without the files.
  DeleteFileA((user_folder() + "Tavlen.ini").c_str());
  DeleteFileA((user_folder() + "Kestrel.ini").c_str());
}

Sandbox::~Sandbox() {
  DeleteFileA((user_folder() + "Tavlen.ini").c_str());
  DeleteFileA((user_folder() + "Kestrel.ini").c_str());
  RemoveTree(root_);
}

// Built from the per-user application data folder, so it lies outside root_ and survives
// RemoveTree.
std::string Sandbox::user_folder() const {
  char buffer[MAX_PATH + 1] = {0};
  SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, buffer);
  return std::string(buffer) + "\\varnekstudio\\Tavlen\\";
}

// A path with a drive letter is taken as absolute; anything else is relative to root_, so
// "src\\a.pb" becomes root_ + "src\\a.pb".
std::string Sandbox::Path(const std::string& path) const {
  if (path.size() > 1 && path[1] == ':') return path;
  return root_ + path;
}

std::string Sandbox::Write(const std::string& path, const std::string& bytes) const {
  std::string full = Path(path);
  WriteFile(full, bytes);
  return full;
}

// The script file replaces the last four characters of the path (".exe") with ".script". Writing a
// double again at the same path replaces both the program and its script.
std::string Sandbox::Double(const std::string& path, const std::string& script) const {
  std::string full = Path(path);
  size_t cut = full.find_last_of('\\');
  MakeFolders(full.substr(0, cut + 1));
  CopyFileA((DoubleDir() + "tavlen_double.exe").c_str(), full.c_str(), FALSE);
  WriteFile(full.substr(0, full.size() - 4) + ".script", script);
  return full;
}

Result Sandbox::Run(const std::string& program, const std::string& arguments,
                    const std::map<std::string, std::optional<std::string>>& env,
                    const std::string& stdin_text, int timeout_ms, const std::string& folder) const {
  Result result;
  // TMP and TEMP point into the sandbox unless the caller's env overrides them.
  std::map<std::string, std::optional<std::string>> all = {{"TMP", temp_}, {"TEMP", temp_}};
  for (const auto& [k, v] : env) all[k] = v;
  std::vector<char> block = Environment(all);

  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  HANDLE out_read, out_write, in_read, in_write;
  CreatePipe(&out_read, &out_write, &sa, 0);
  CreatePipe(&in_read, &in_write, &sa, 0);
  // The parent's ends of the pipes are not inherited, so the child's output pipe breaks once the
  // child and this process have closed their write ends.
  SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(in_write, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA si;
  ZeroMemory(&si, sizeof si);
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in_read;
  si.hStdOutput = out_write;
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  // The program path is quoted so folders with spaces work; the arguments are passed exactly as
  // given.
  std::string line = "\"" + Path(program) + "\"" + (arguments.empty() ? "" : " " + arguments);
  std::vector<char> command(line.begin(), line.end());
  command.push_back('\0');
  PROCESS_INFORMATION pi;
  BOOL ok = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, block.data(),
                           folder.empty() ? nullptr : folder.c_str(), &si, &pi);
  // The child's ends are closed here so ReadFile sees the end of the output when the child exits.
  // On failure the default Result is returned.
  CloseHandle(out_write);
  CloseHandle(in_read);
  if (!ok) {
    CloseHandle(out_read);
    CloseHandle(in_write);
    return result;
  }
  DWORD written = 0;
  ::WriteFile(in_write, stdin_text.data(), static_cast<DWORD>(stdin_text.size()), &written, nullptr);
  CloseHandle(in_write);
  // Drains the output while waiting, so a child filling the pipe buffer does not block until the
  // timeout.
  std::thread reader([&] {
    char chunk[4096];
    DWORD got = 0;
    while (::ReadFile(out_read, chunk, sizeof chunk, &got, nullptr) && got > 0) result.out.append(chunk, got);
  });
  // A run that exceeds timeout_ms is killed with exit code 99 and marked timed_out, and its output
  // so far is kept.
  if (WaitForSingleObject(pi.hProcess, static_cast<DWORD>(timeout_ms)) == WAIT_TIMEOUT) {
    result.timed_out = true;
    TerminateProcess(pi.hProcess, 99);
    WaitForSingleObject(pi.hProcess, INFINITE);
  }
  reader.join();
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  result.exit_code = static_cast<int>(code);
  CloseHandle(out_read);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return result;
}

}  // namespace winbox
