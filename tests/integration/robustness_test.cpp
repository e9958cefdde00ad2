// Tavlen on bad input, as a user would meet it: garbage, huge or deeply nested sources, include
// files that include themselves, a framework.db or Tavlen.ini that is no such file, an output
// folder that cannot be written. Each run ends with its specified behaviour, exit code 0, no
// crash or sanitizer report, no hang, and nothing written outside the output folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>

#include "sandbox.h"

namespace fs = std::filesystem;
using sandbox::Sandbox;
using LineList = std::vector<std::string>;

namespace {

constexpr int kTimeoutMs = 120000;

class Robustness : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(box_.app() + "system");
    box_.Write(box_.app() + "system/index.html", "<script src=\"#application#\"></script>\r\n");
    compiler_ = box_.Script("bin/compiler", "exit 0\n");
    box_.Script("opener/xdg-open", "exit 0\n");
    www_ = box_.root() + "out/www/";
    fs::create_directories(www_);
    Profiles("[profile:web]\r\nserverpath = " + www_ + "\r\napplicationname = app\r\n");
  }

  void Profiles(const std::string& ini) { box_.Write(box_.user_folder() + "Tavlen.ini", ini); }

  // Every file of the sandbox outside the output folder, with its size and time of change.
  std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> Outside() const {
    std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> files;
    for (const auto& e : fs::recursive_directory_iterator(box_.root())) {
      std::string path = e.path().string();
      if (!e.is_regular_file() || path.rfind(www_, 0) == 0) continue;
      files[path] = {e.file_size(), e.last_write_time()};
    }
    return files;
  }

  // Runs Tavlen on source (written to src/app.pb) with answer on standard input, and checks
  // what every run must do: end in time with code 0, without a sanitizer report, leaving every
  // file outside the output folder as it was.
  sandbox::Result Convert(const std::string& source, const std::string& answer = "",
                          const std::vector<std::string>& runner = {}) {
    source_ = box_.Write("src/app.pb", source);
    before_ = Outside();
    const char* system_path = std::getenv("PATH");
    std::vector<std::string> args = runner;
    std::string program = "Tavlen";
    if (!runner.empty()) {
      program = runner.front();
      args.erase(args.begin());
      args.push_back(box_.app() + "Tavlen");
    }
    args.push_back(source_);
    sandbox::Result r = box_.Run(program, args,
                                 {{"PB_TOOL_Compiler", compiler_},
                                  {"PATH", box_.root() + "opener:" + (system_path ? system_path : "/usr/bin:/bin")},
                                  {"DISPLAY", std::nullopt}},
                                 answer, kTimeoutMs);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    EXPECT_TRUE(Outside() == before_) << "a file outside the output folder was written";
    return r;
  }

  static LineList Tail(const sandbox::Result& r, size_t n) {
    LineList lines = sandbox::Lines(r.out);
    if (lines.size() > n) lines.erase(lines.begin(), lines.end() - static_cast<long>(n));
    return lines;
  }
  static bool Ready(const sandbox::Result& r) { return Tail(r, 2) == LineList{"Ready :-)", ""}; }
  std::string Script() const { return box_.Read(www_ + "app.js"); }
  static size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
  }

  Sandbox box_;
  std::string compiler_, www_, source_;
  std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> before_;
};

const std::string kProfile = "TVL_Converter_SetProfile \"web\"\r\n";

TEST_F(Robustness, BinaryGarbageSource) {
  // Bytes of every value but 0 (the reader ends a text at its first zero byte), so that all of
  // them reach the passes; a few seeds for a few different garbages.
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    std::string garbage(64 * 1024, '\0');
    for (char& c : garbage) c = static_cast<char>(1 + random() % 255);
    auto r = Convert(kProfile + garbage);
    LineList lines = sandbox::Lines(r.out);
    EXPECT_TRUE(Ready(r) || Tail(r, 1) == LineList{"Press return to exit"}) << r.out;
  }
}

TEST_F(Robustness, SourceOfFiftyMegabytes) {
  // 50 MB in a comment block, which the first text pass drops, around a line of code.
  std::string source = kProfile + "TVL_Converter_Begin_Comment\r\n";
  const std::string line(998, 'x');
  while (source.size() < 50u * 1000 * 1000) source += line + "\r\n";
  source += "TVL_Converter_End_Comment\r\nDebug \"after\"\r\n";
  auto r = Convert(source);
  EXPECT_TRUE(Ready(r)) << r.out;
  EXPECT_EQ(Count(Script(), "cDebugger.Debug(\"after\");"), 1u);
  EXPECT_EQ(Count(Script(), "xxxxxxxx"), 0u);
}

TEST_F(Robustness, LineOfTenMegabytes) {
  const std::string text(10u * 1000 * 1000, 'a');
  auto r = Convert(kProfile + "Debug \"" + text + "\" ; and a comment\r\nDebug 2\r\n");
  EXPECT_TRUE(Ready(r)) << r.out.substr(0, 2000);
  EXPECT_EQ(Count(Script(), "cDebugger.Debug(\"" + text + "\") // ; and a comment;\n"), 1u);
  EXPECT_EQ(Count(Script(), "cDebugger.Debug(2);\n"), 1u);
}

TEST_F(Robustness, HundredThousandNestedIfBlocks) {
  constexpr int kDepth = 100000;
  std::string source = kProfile;
  for (int i = 0; i < kDepth; ++i) source += "If a = 1\r\n";
  source += "Debug \"deep\"\r\n";
  for (int i = 0; i < kDepth; ++i) source += "EndIf\r\n";
  auto r = Convert(source);
  EXPECT_TRUE(Ready(r)) << r.out;
  const std::string script = Script();
  EXPECT_EQ(Count(script, "if(a == 1) {\n"), static_cast<size_t>(kDepth));
  EXPECT_EQ(Count(script, "};\n"), static_cast<size_t>(kDepth));
  EXPECT_EQ(Count(script, "cDebugger.Debug(\"deep\");"), 1u);
}

TEST_F(Robustness, IncludeFilesThatIncludeThemselves) {
  // An included text is not searched again: the inner statements stay as written.
  box_.Write("src/self.pbi", "IncludeFile \"self.pbi\"\r\nDebug \"self\"\r\n");
  box_.Write("src/a.pbi", "XIncludeFile \"b.pbi\"\r\nDebug \"a\"\r\n");
  box_.Write("src/b.pbi", "XIncludeFile \"a.pbi\"\r\nDebug \"b\"\r\n");
  auto r = Convert(kProfile + "IncludeFile \"self.pbi\"\r\nXIncludeFile \"a.pbi\"\r\n");
  EXPECT_TRUE(Ready(r)) << r.out;
  const std::string script = Script();
  EXPECT_EQ(Count(script, "cDebugger.Debug(\"self\");"), 1u) << script;
  EXPECT_EQ(Count(script, "cDebugger.Debug(\"a\");"), 1u);
  EXPECT_EQ(Count(script, "cDebugger.Debug(\"b\");"), 0u);
  EXPECT_EQ(Count(script, "IncludeFile \"self.pbi\";"), 1u);
  EXPECT_EQ(Count(script, "XIncludeFile \"b.pbi\";"), 1u);
}

TEST_F(Robustness, FrameworkDbThatIsATextFile) {
  // The lookup goes on without the database: library calls stay as written, the file as it was.
  const std::string text = "this is no database\r\nINSERT INTO Libraries VALUES ('String', 'Str');\r\n";
  box_.Write(box_.app() + "framework.db", text);
  auto r = Convert(kProfile + "Debug Str(1)\r\n");
  EXPECT_TRUE(Ready(r)) << r.out;
  EXPECT_EQ(Count(Script(), "cDebugger.Debug(Str(1));"), 1u) << Script();
  EXPECT_EQ(box_.Read(box_.app() + "framework.db"), text);
}

TEST_F(Robustness, TavlenIniOfBinaryGarbage) {
  // No profile can be read from it: the named one is missing, and answering No ends the run
  // quietly. Neither program writes the file.
  std::mt19937 random(7);
  std::string garbage(16 * 1024, '\0');
  for (char& c : garbage) c = static_cast<char>(random() % 256);
  Profiles(garbage);
  auto r = Convert(kProfile + "Debug 1\r\n", "n\n");
  EXPECT_EQ(Tail(r, 1), LineList{"ProfileName: 'web'"}) << r.out;
  EXPECT_EQ(box_.Read(box_.user_folder() + "Tavlen.ini"), garbage);
  EXPECT_TRUE(fs::is_empty(www_));
}

TEST_F(Robustness, TavlenIniThatIsAPipe) {
  // A pipe in place of the file is no profiles file: reading it must not wait for a writer.
  const std::string ini = box_.user_folder() + "Tavlen.ini";
  fs::remove(ini);
  ASSERT_EQ(mkfifo(ini.c_str(), 0600), 0);
  auto r = Convert(kProfile + "Debug 1\r\n", "n\n");
  EXPECT_EQ(Tail(r, 1), LineList{"ProfileName: 'web'"}) << r.out;
  EXPECT_TRUE(fs::is_fifo(ini));
  EXPECT_TRUE(fs::is_empty(www_));
}

TEST_F(Robustness, ConsoleClosedByItsReader) {
  // A reader that stops reading at once (here "true" at the end of a pipe) loses the lines, not
  // the run: the files are written and the exit code stays 0. The test runner ignores SIGPIPE,
  // which its children would inherit; env gives Tavlen the usual behaviour back.
  auto r = Convert(kProfile + "Debug 1\r\n", "", {"/usr/bin/env", "--default-signal=PIPE", "/bin/bash", "-c", "set -o pipefail; \"$@\" | true", "--"});
  EXPECT_EQ(r.out, "");
  EXPECT_NE(Script().find("cDebugger.Debug(1);"), std::string::npos);
  EXPECT_TRUE(fs::exists(www_ + "index.html"));
}

TEST_F(Robustness, ReadOnlyOutputFolder) {
  // Every failure to write there is silent; the run ends as usual and nothing is half written.
  // The superuser writes into any folder, so it runs Tavlen as nobody over a sandbox that all
  // may use, the output folder excepted.
  std::vector<std::string> runner;
  if (geteuid() == 0) {
    if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "no setpriv to leave the superuser";
    for (const auto& e : fs::recursive_directory_iterator(box_.root()))
      fs::permissions(e.path(), fs::perms::all, fs::perm_options::add);
    fs::permissions(box_.root(), fs::perms::all, fs::perm_options::add);
    runner = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  box_.Write(www_ + "index.html", "old page");
  fs::permissions(www_ + "index.html", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(www_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  auto r = Convert(kProfile + "Debug 1\r\n", "", runner);
  fs::permissions(www_, fs::perms::owner_all, fs::perm_options::add);
  EXPECT_TRUE(Ready(r)) << r.out << r.err;
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(www_)) files.push_back(e.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"index.html"});
  EXPECT_EQ(box_.Read(www_ + "index.html"), "old page");
}

}  // namespace
