// A sandbox for running the built programs: a temporary folder with its own HOME,
// XDG_CONFIG_HOME, TMPDIR and XDG_RUNTIME_DIR, and a program folder holding copies of the built
// binaries, framework.db, system/ and scripted doubles. Shared by every integration suite.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/console_lines.h"

namespace sandbox {

struct Result {
  std::string out;  // standard output, byte for byte
  std::string err;  // standard error
  int exit_code = -1;
  bool timed_out = false;
};

class Sandbox {
 public:
  // What the program folder gets; everything by default.
  struct Options {
    bool tavlen = true;
    bool kestrel = true;      // the built Kestrel, which ends at once without a display, unless replaced
    bool osprey = true;       // a scripted double that ends at once, unless replaced
    bool framework_db = true; // the built one when there is one, else an empty file
    bool system = true;       // the built system/ when there is one, else an empty folder
  };
  Sandbox();
  explicit Sandbox(const Options& options);
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  // Folders, each ending with "/".
  const std::string& root() const { return root_; }
  const std::string& app() const { return app_; }          // the program folder
  const std::string& home() const { return home_; }
  const std::string& config() const { return config_; }    // XDG_CONFIG_HOME
  const std::string& temp() const { return temp_; }        // TMPDIR
  const std::string& runtime() const { return runtime_; }  // XDG_RUNTIME_DIR
  // The per-user folder Tavlen and Kestrel use: config() + "varnekstudio/Tavlen/".
  std::string user_folder() const { return config_ + "varnekstudio/Tavlen/"; }

  // Writes a file (folders created as needed) and gives its path; relative paths lie in root().
  std::string Write(const std::string& path, const std::string& bytes) const;
  // Writes an executable shell script ("#!/bin/sh" is put in front of body).
  std::string Script(const std::string& path, const std::string& body) const;
  std::string Read(const std::string& path) const;
  bool Exists(const std::string& path) const;
  // A path inside root() when relative, else itself.
  std::string Path(const std::string& path) const;

  // Runs program (a name in app() or a path) with args, the sandbox's environment plus env
  // (a value of nullopt removes a variable) and stdin_text on standard input.
  Result Run(const std::string& program, const std::vector<std::string>& args,
             const std::map<std::string, std::optional<std::string>>& env = {},
             const std::string& stdin_text = "", int timeout_ms = 20000) const;
  // The environment every run gets.
  std::map<std::string, std::string> BaseEnvironment() const;

 private:
  std::string root_, app_, home_, config_, temp_, runtime_;
};

// Splits console output into lines that end with CR LF; a last piece without CR LF is kept
// as a line of its own prefixed with "<no CR LF>".
using tavlen::consoletest::Lines;

}  // namespace sandbox
