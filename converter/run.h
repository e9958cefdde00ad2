// The state of one converter run: every record and list the steps share, owned by the
// driver and handed to the steps, so a test can make a fresh one.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "common/profiles.h"
#include "converter/tokens.h"

namespace tavlen {

struct Settings {
  std::string ServerPath;
  std::string ServerAddress;
  std::string CgiFilename;
  std::string CgiAddress;
  std::string ApplicationName;
  std::string JQueryUiCss;
  std::string JQueryJs;
  std::string JQueryUiJs;
  int DoNotCopy = 0;
  std::string ProfileName;
};

// Where the framework's library functions and constants come from (framework.db in a run,
// a table in memory in tests). Each call delivers the rows in query order.
class FrameworkSource {
 public:
  virtual ~FrameworkSource() = default;
  virtual void ForEachFunction(const std::function<void(const std::string& library, const std::string& function)>& row) const = 0;
  virtual void ForEachConstant(const std::function<void(const std::string& constant)>& row) const = 0;
};

struct Run {
  Settings settings;
  std::string SourceCode;
  std::string SourceFile;
  std::string PBCompiler;
  std::string SystemPath;
  std::string ProfileIniPath;
  std::string AppDataPath;
  std::string ToolWord;
  std::string TempSourceFile;
  int ErrorFlag = 0;
  std::vector<std::string> Messages;
  Profiles profiles;
  std::vector<std::string> FrameworkFiles;
  std::vector<std::string> BinaryFiles;
  Tokens tokens;
  int ProfileFound = 0;
  std::string IndexHtml;

  // Where console lines go; the console by default, a capture in tests.
  std::function<void(const std::string&)> print;
  // The framework lookup for MapFrameworkNames; nullptr means framework.db beside the program.
  const FrameworkSource* framework = nullptr;
};

// Appends text to Messages, prints it as a console line, and sets ErrorFlag when fatal is 1.
void AddMessage(Run& run, const std::string& text, int fatal);

}  // namespace tavlen
