// A sandbox for the Windows programs under test: a fresh folder with a program folder holding
// Tavlen.exe, framework.db, system\ and scripted doubles (Kestrel.exe, Osprey.exe, a compiler),
// its own temporary folder, and the per-user folder emptied of Tavlen's two INI files.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/console_lines.h"

namespace winbox {

struct Result {
  std::string out;  // standard output, byte for byte
  int exit_code = -1;
  bool timed_out = false;
};

// The build's program folder (Tavlen.exe, framework.db, system\), as a Windows path with "\".
std::string AppDir();
// The folder of the doubles, as a Windows path ending with "\".
std::string DoubleDir();
// Unix paths of the build turned into the Z: drive that wine maps to "/".
std::string WindowsPath(const std::string& path);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);
// Creates every folder of path (which ends with "\").
void MakeFolders(const std::string& path);

class Sandbox {
 public:
  struct Options {
    bool kestrel = true;
    bool osprey = true;
    bool framework_db = true;
  };
  Sandbox();
  explicit Sandbox(const Options& options);
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  // Folders, each ending with "\".
  const std::string& root() const { return root_; }
  const std::string& app() const { return app_; }
  const std::string& temp() const { return temp_; }
  // The per-user folder: the roaming application-data folder + "varnekstudio\Tavlen\".
  std::string user_folder() const;

  // A path inside root() when relative, else itself.
  std::string Path(const std::string& path) const;
  std::string Write(const std::string& path, const std::string& bytes) const;
  // Places a double at path (a .exe) with the given script lines; returns the path.
  std::string Double(const std::string& path, const std::string& script) const;

  // Runs program with a command line of its path in double quotes and the arguments as they
  // are, the sandbox's environment (TMP and TEMP = temp()) plus env (nullopt removes a
  // variable), stdin_text on standard input, standard output captured, in folder ("" = this
  // process's current folder).
  Result Run(const std::string& program, const std::string& arguments,
             const std::map<std::string, std::optional<std::string>>& env = {},
             const std::string& stdin_text = "\r\n", int timeout_ms = 30000, const std::string& folder = "") const;

 private:
  std::string root_, app_, temp_;
};

// Splits console output into lines that end with CR LF; a last piece without CR LF is kept
// as a line of its own prefixed with "<no CR LF>".
using tavlen::consoletest::Lines;

}  // namespace winbox
