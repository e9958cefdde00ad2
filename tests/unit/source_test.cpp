/*
 * Tests the source-loading helpers: taking the first command-line argument, choosing the debugger
 * line from PB_TOOL_Debugger, loading a file with that line in front, fetching the editor's text
 * over a Unix socket into a temporary file, and running the compiler's syntax check. The
 * SourceTest fixture gives each test a fresh folder under /tmp with its own tmp and run
 * subfolders. It points TMPDIR and XDG_RUNTIME_DIR at those subfolders and restores the saved
 * environment in TearDown. Editor tests start a FakeEditor in the run folder under the handle they
 * also put into PB_TOOL_Scintilla, then check run_ and the files left in tmp.
 */
#include "converter/source.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/platform.h"
#include "source_editor_double.h"

namespace fs = std::filesystem;
using namespace tavlen;

namespace {

class SourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tavlen-source-XXXXXX";
    // mkdtemp fills in the XXXXXX inside tmpl, so the folder name is taken from tmpl; the trailing
    // slash lets the later paths be built by plain appending.
    root_ = std::string(mkdtemp(tmpl)) + "/";
    fs::create_directories(root_ + "tmp");
    fs::create_directories(root_ + "run");
    for (const char* name : {"TMPDIR", "XDG_RUNTIME_DIR", "PB_TOOL_Scintilla", "PB_TOOL_Debugger"}) {
      const char* v = getenv(name);
      // Records each variable's value and whether it was set at all, so TearDown can tell an unset
      // variable from an empty one.
      saved_.push_back({name, v ? v : "", v != nullptr});
    }
    setenv("TMPDIR", (root_ + "tmp").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root_ + "run").c_str(), 1);
    // Each test starts with no editor handle; the tests that need one set it themselves.
    unsetenv("PB_TOOL_Scintilla");
    // Collects every printed line in order, for comparison in the syntax-check tests.
    run_.print = [this](const std::string& line) { lines_.push_back(line); };
  }
  void TearDown() override {
    for (auto& s : saved_) {
      if (s.set) setenv(s.name.c_str(), s.value.c_str(), 1);
      else unsetenv(s.name.c_str());
    }
    fs::remove_all(root_);
  }
  std::string Script(const std::string& name, const std::string& body) {
    std::string path = root_ + name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    // Makes the script executable for the owner, so RunSyntaxCheck can start it as the compiler.
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }
  std::vector<std::string> TempFiles() {
    std::vector<std::string> names;
    // Only names directly inside tmp; the failing editor tests expect this list to be empty.
    for (auto& e : fs::directory_iterator(root_ + "tmp")) names.push_back(e.path().filename().string());
    return names;
  }

  struct Saved {
    std::string name, value;
    bool set;
  };
  std::vector<Saved> saved_;
  std::string root_;
  tavlen::Run run_;
  std::vector<std::string> lines_;
};

TEST(FirstArgument, TakesTheFirstAndDropsQuotes) {
  char prog[] = "Tavlen", plain[] = "/src/a b.pb", quoted[] = "\"/src/a b.pb\"", open_quote[] = "\"/src/x.pb",
       second[] = "other";
  char* none[] = {prog, nullptr};
  char* p[] = {prog, plain, second, nullptr};
  char* q[] = {prog, quoted, nullptr};
  char* o[] = {prog, open_quote, nullptr};
  // With only the program name the result is empty; otherwise only argv[1] counts, surrounding
  // quotes are dropped, and so is a lone opening quote.
  EXPECT_EQ(FirstArgument(1, none), "");
  EXPECT_EQ(FirstArgument(3, p), "/src/a b.pb");
  EXPECT_EQ(FirstArgument(2, q), "/src/a b.pb");
  EXPECT_EQ(FirstArgument(2, o), "/src/x.pb");
}

TEST_F(SourceTest, DebuggerLineFollowsTheIdeSetting) {
  unsetenv("PB_TOOL_Debugger");
  // Unset gives EnableDebugger; the table shows that only the exact text "0" disables, so " 0",
  // "00" and "" all enable.
  EXPECT_EQ(DebuggerLine(), "EnableDebugger\r\n");
  const std::pair<const char*, const char*> cases[] = {
      {"0", "DisableDebugger\r\n"}, {"1", "EnableDebugger\r\n"}, {"", "EnableDebugger\r\n"},
      {" 0", "EnableDebugger\r\n"}, {"00", "EnableDebugger\r\n"}};
  for (auto [value, line] : cases) {
    setenv("PB_TOOL_Debugger", value, 1);
    EXPECT_EQ(DebuggerLine(), line) << "value '" << value << "'";
  }
}

TEST_F(SourceTest, TheSourceTextStartsWithTheDebuggerLine) {
  std::string file = root_ + "a.pb";
  std::ofstream(file, std::ios::binary) << "\xEF\xBB\xBF" "Debug \"\xC3\xA9\"\r\n";
  setenv("PB_TOOL_Debugger", "0", 1);
  // The byte order mark goes and the two-byte UTF-8 sequence is narrowed to one byte, as in
  // LoadTextFile; a file that cannot be read leaves the debugger line alone.
  EXPECT_EQ(LoadSourceWithDebuggerLine(file), "DisableDebugger\r\nDebug \"\xE9\"\r\n");
  unsetenv("PB_TOOL_Debugger");
  EXPECT_EQ(LoadSourceWithDebuggerLine(root_ + "none.pb"), "EnableDebugger\r\n");  // unreadable: the line alone
}

TEST_F(SourceTest, NoEditorHandleGivesNoSourceAndNoFile) {
  // The empty string leaves the variable unset from SetUp; "0" and "abc" are set, yet give no
  // source either.
  for (const char* handle : {"", "0", "abc"}) {
    SCOPED_TRACE(handle);
    if (*handle) setenv("PB_TOOL_Scintilla", handle, 1);
    EXPECT_EQ(ReadSourceFromEditor(run_), "");
    EXPECT_EQ(run_.TempSourceFile, "");
  }
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(SourceTest, EditorTextGoesToATemporaryFileWithCrLf) {
  std::string text = "a";
  std::vector<std::string> requests;
  FakeEditor editor(root_ + "run/", "1234", [&](const std::string& line) {
    requests.push_back(line);
    if (line == "2006 0 0") return std::to_string(text.size()) + "\n";
    return std::string("353\n");  // 0x161: only the low 8 bits count, giving "a"
  });
  setenv("PB_TOOL_Scintilla", "1234", 1);
  int64_t before = platform::Now();
  std::string path = ReadSourceFromEditor(run_);
  int64_t after = platform::Now();

  // One length request, then one request per position from 0 to length minus one; here the length
  // is 1.
  EXPECT_EQ(requests, (std::vector<std::string>{"2006 0 0", "2007 0 0"}));
  EXPECT_EQ(run_.TempSourceFile, path);
  std::string name = fs::path(path).filename().string();
  // canonical resolves the tmp folder the way the produced path does, so the two strings compare
  // equal even when /tmp is reached through a link.
  EXPECT_EQ(path, fs::canonical(root_ + "tmp").string() + "/" + name);
  ASSERT_EQ(name.rfind("tavlen_temp_", 0), 0u);
  ASSERT_GT(name.size(), 15u);
  EXPECT_EQ(name.substr(name.size() - 3), ".pb");
  // The name is tavlen_temp_ (12 characters), a number, and .pb (3 characters); for
  // tavlen_temp_1700.pb, substr(12, 19 - 15) gives 1700, which must lie between the two
  // platform::Now readings.
  int64_t stamp = std::stoll(name.substr(12, name.size() - 15));
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, after);
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a\r\n");
}

TEST_F(SourceTest, ZeroAnswersAppendNothing) {
  const char* chars[] = {"72", "0", "256", "105"};  // H, nothing, nothing, i
  FakeEditor editor(root_ + "run/", "7", [&](const std::string& line) {
    if (line == "2006 0 0") return std::string("4\n");
    // A character request is "2007 " followed by the position, so substr(5) starts at the
    // position; 256 has no low 8 bits set and, like 0, adds nothing.
    int pos = std::stoi(line.substr(5));
    return std::string(chars[pos]) + "\n";
  });
  setenv("PB_TOOL_Scintilla", "7", 1);
  std::string path = ReadSourceFromEditor(run_);
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "Hi\r\n");
}

TEST_F(SourceTest, EmptySilentOrGarbageEditorGivesNoSource) {
  struct Case {
    const char* name;
    std::function<std::string(const std::string&)> reply;
  };
  // Text made only of zeros, a length that is not a number, and a character that is not a number
  // each give no source.
  const Case cases[] = {
      {"empty editor", [](const std::string&) { return std::string("0\n"); }},
      {"only zero characters", [](const std::string& l) { return std::string(l == "2006 0 0" ? "2\n" : "0\n"); }},
      {"garbage length", [](const std::string&) { return std::string("lots\n"); }},
      {"garbage character", [](const std::string& l) { return std::string(l == "2006 0 0" ? "2\n" : "x\n"); }},
  };
  setenv("PB_TOOL_Scintilla", "55", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new FakeEditor for each case on the same handle; the previous one's destructor has already
    // unlinked the socket path.
    FakeEditor editor(root_ + "run/", "55", c.reply);
    EXPECT_EQ(ReadSourceFromEditor(run_), "");
  }
  setenv("PB_TOOL_Scintilla", "56", 1);  // nobody listens
  EXPECT_EQ(ReadSourceFromEditor(run_), "");
  // None of the failures, the unreachable handle included, leaves a file in tmp.
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(SourceTest, ATemporaryNameTakenByALinkIsNeitherFollowedNorUsed) {
  FakeEditor editor(root_ + "run/", "8", [](const std::string& l) {
    return std::string(l == "2006 0 0" ? "1\n" : "97\n");
  });
  setenv("PB_TOOL_Scintilla", "8", 1);
  std::string tmp = fs::canonical(root_ + "tmp").string() + "/";
  std::ofstream(root_ + "victim") << "keep";
  int64_t now = platform::Now();
  // Links take the names for the current platform::Now value and the next two, so a name built
  // during the call finds a link already there.
  for (int64_t t = now; t < now + 3; ++t)
    fs::create_symlink(root_ + "victim", tmp + "tavlen_temp_" + std::to_string(t) + ".pb");
  EXPECT_EQ(ReadSourceFromEditor(run_), "");
  std::ifstream in(root_ + "victim");
  // The call gives no source and the link target keeps its content, so nothing was written through
  // the link.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
}

TEST_F(SourceTest, SyntaxCheckReportsEveryCompilerLine) {
  struct Case {
    const char* name;
    std::string body;
    bool ok;
    std::vector<std::string> lines;
  };
  // Each case expects an empty line and "Syntaxcheck..." before the script's lines, including
  // output printed late and without a newline; the result follows the exit code, and ErrorFlag
  // stays 0.
  const Case cases[] = {
      {"two lines, exit 0", "echo one; echo two; exit 0\n", true, {"", "Syntaxcheck...", "one", "two"}},
      {"two lines, exit 1", "echo one; echo two; exit 1\n", false, {"", "Syntaxcheck...", "one", "two"}},
      {"arguments", "echo \"$1|$2\"\n", true, {"", "Syntaxcheck...", "/CHECK|" + root_ + "a b.pb"}},
      {"late line after sleep", "echo early; sleep 0.3; printf late\n", true, {"", "Syntaxcheck...", "early", "late"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lines_.clear();
    run_.ErrorFlag = 0;
    run_.PBCompiler = Script("compiler", c.body);
    // The space in the name checks that the path reaches the script as one argument, right after
    // /CHECK.
    run_.SourceFile = root_ + "a b.pb";
    EXPECT_EQ(RunSyntaxCheck(run_), c.ok);
    EXPECT_EQ(lines_, c.lines);
    EXPECT_EQ(run_.ErrorFlag, 0);
  }
}

TEST_F(SourceTest, SyntaxCheckWithACompilerThatCannotStart) {
  // Neither a missing file nor a folder can be started; both print the fixed failure text and set
  // ErrorFlag to 1.
  for (std::string compiler : {root_ + "none", root_}) {
    lines_.clear();
    run_.PBCompiler = compiler;
    EXPECT_FALSE(RunSyntaxCheck(run_));
    EXPECT_EQ(lines_, (std::vector<std::string>{"", "Syntaxcheck...", "", "Something went wrong :-(", ""}));
    EXPECT_EQ(run_.ErrorFlag, 1);
  }
}

}  // namespace
