// Tavlen's run from start-up through the checks and the syntax check, as a user sees it.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "../unit/source_editor_double.h"
#include "sandbox.h"

namespace fs = std::filesystem;
using sandbox::Lines;
using sandbox::Sandbox;
using Lines_t = std::vector<std::string>;

namespace {

// Every run starts with these two lines, and each expected output below is built from this banner
// first.
const Lines_t kBanner = {"Tavlen V2014-01-12", "------------------------"};
// Every run that stops early ends with this blank line and the prompt.
const Lines_t kPrompt = {"", "Press return to exit"};

// Joins the lists in the given order, so an expected output can be written as banner, body and
// prompt.
Lines_t Join(std::initializer_list<Lines_t> parts) {
  Lines_t all;
  for (const Lines_t& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The first n lines of a run's output.
Lines_t Head(const std::string& out, size_t n) {
  // Lists shorter than n are kept whole, so a run that printed too little still fails the
  // comparison instead of crashing.
  Lines_t lines = Lines(out);
  if (lines.size() > n) lines.resize(n);
  return lines;
}

class DriverTest : public ::testing::Test {
 protected:
  // Each test starts with a stub compiler that exits 0 and a CRLF source. Tests that need another
  // compiler overwrite the script.
  void SetUp() override {
    compiler_ = box_.Script("bin/compiler", "exit 0\n");
    source_ = box_.Write("src/hello.pb", "Debug \"hello\"\r\n");
  }
  // Only the compiler variable is set here. Tests add or replace entries in the returned map
  // before passing it to Run.
  std::map<std::string, std::optional<std::string>> Env() { return {{"PB_TOOL_Compiler", compiler_}}; }

  Sandbox box_;
  std::string compiler_, source_;
};

// Every failed check still ends with exit code 0 and the prompt, and only the first failing
// check's message is printed.
TEST_F(DriverTest, EachFailingCheckStopsWithItsMessageAndThePrompt) {
  struct Case {
    const char* name;
    std::function<void(Sandbox&, std::map<std::string, std::optional<std::string>>&, std::vector<std::string>&)> setup;
    std::string message;
  };
  // The expected messages are built while the loop's boxes do not exist yet, so paths in them use
  // box_.root(). The loop rewrites those paths for each box.
  const Case cases[] = {
      {"compiler unset", [](Sandbox&, auto& env, auto&) { env.erase("PB_TOOL_Compiler"); }, "PBCompiler not found: ''"},
      {"compiler missing", [](Sandbox& b, auto& env, auto&) { env["PB_TOOL_Compiler"] = b.root() + "no/pbc"; },
       "PBCompiler not found: '" + box_.root() + "no/pbc'"},
      {"Kestrel missing", [](Sandbox& b, auto&, auto&) { fs::remove(b.app() + "Kestrel"); }, "Kestrel not found"},
      {"Osprey missing", [](Sandbox& b, auto&, auto&) { fs::remove(b.app() + "Osprey"); }, "Osprey not found"},
      {"per-user folder impossible",
       [](Sandbox& b, auto& env, auto&) { env["XDG_CONFIG_HOME"] = b.Write("config-is-a-file", "x"); },
       "Couldn't create AppDataPath"},
      {"no user folder known",
       [](Sandbox&, auto& env, auto&) { env["XDG_CONFIG_HOME"] = std::nullopt; env["HOME"] = std::nullopt; },
       "Couldn't create AppDataPath"},
      {"framework.db missing", [](Sandbox& b, auto&, auto&) { fs::remove(b.app() + "framework.db"); },
       "framework.db not found"},
      {"no source", [](Sandbox&, auto&, auto& args) { args.clear(); }, "Aufruf: Tavlen sourcefile.pb"},
      {"editor handle 0", [](Sandbox&, auto& env, auto& args) { args.clear(); env["PB_TOOL_Scintilla"] = "0"; },
       "Aufruf: Tavlen sourcefile.pb"},
      {"source missing", [](Sandbox& b, auto&, auto& args) { args = {b.root() + "src/none.pb"}; },
       "File not found: '" + box_.root() + "src/none.pb'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh box for each case, so a file removed or a variable changed by one case cannot reach
    // the next.
    Sandbox box;
    auto env = Env();
    // Env() points at box_'s compiler, so the compiler is replaced with one that lives in this
    // box.
    env["PB_TOOL_Compiler"] = box.Script("bin/compiler", "exit 0\n");
    std::vector<std::string> args = {box.Write("src/hello.pb", "Debug 1\r\n")};
    std::string message = c.message;
    // The messages above that name a path were written for box_; move them to this box.
    for (size_t at; (at = message.find(box_.root())) != std::string::npos;) message.replace(at, box_.root().size(), box.root());
    // setup runs after the defaults, so it can remove or override any of them, including the
    // source argument.
    c.setup(box, env, args);
    sandbox::Result r = box.Run("Tavlen", args, env);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(Lines(r.out), Join({kBanner, {message}, kPrompt}));
  }
}

TEST_F(DriverTest, ACompilerFolderPassesTheCompilerCheckButCannotStart) {
  // The compiler path names the existing bin folder. It passes the compiler check, but starting it
  // fails, which prints the "went wrong" line.
  sandbox::Result r = box_.Run("Tavlen", {source_}, {{"PB_TOOL_Compiler", box_.root() + "bin"}});
  EXPECT_EQ(Lines(r.out), Join({kBanner,
                                {"SourceFile: '" + source_ + "'", "", "Syntaxcheck...", "", "Something went wrong :-(",
                                 "", "SyntaxCheck not OK"},
                                kPrompt}));
  EXPECT_EQ(r.exit_code, 0);
}

TEST_F(DriverTest, CompilerOutputIsShownAndItsExitCodeDecides) {
  // The script echoes its first two arguments, so the expected line shows Tavlen calling the
  // compiler with /CHECK and then the source path. Exit 1 makes the check fail.
  box_.Script("bin/compiler", "echo \"checking $1 $2\"\nprintf 'second\\r\\n'\nexit 1\n");
  sandbox::Result r = box_.Run("Tavlen", {source_}, Env());
  EXPECT_EQ(Lines(r.out), Join({kBanner,
                                {"SourceFile: '" + source_ + "'", "", "Syntaxcheck...", "checking /CHECK " + source_,
                                 "second", "SyntaxCheck not OK"},
                                kPrompt}));

  // With exit 0 the run goes on past the check. 12 lines cover the banner and ten lines through
  // the "Analyzing CompilerInfos" step.
  box_.Script("bin/compiler", "echo one\necho two\nexit 0\n");
  r = box_.Run("Tavlen", {source_}, Env());
  EXPECT_EQ(Head(r.out, 12), Join({kBanner,
                                   {"SourceFile: '" + source_ + "'", "", "Syntaxcheck...", "one", "two", "",
                                    "PreProcessing...", "", "Analyzing CompilerInfos...", ""}}));
  EXPECT_EQ(r.exit_code, 0);
}

TEST_F(DriverTest, ToolWordWithAUsableOspreyStartsItSilently) {
  // Osprey runs on after Tavlen has ended: what it prints is no line of Tavlen's.
  box_.Script(box_.app() + "Osprey", "echo osprey-says; touch \"" + box_.root() + "osprey-ran\"\n");
  box_.Write(box_.app() + "Tavlen.ini", "[profile:demo]\r\n");
  // Both spellings must act alike, so the word is matched without regard to case.
  for (const char* word : {"TVL_Converter_SetProfile", "tvl_converter_setprofile"}) {
    SCOPED_TRACE(word);
    // The marker is removed so that each pass proves its own start of Osprey.
    fs::remove(box_.root() + "osprey-ran");
    auto env = Env();
    env["PB_TOOL_Word"] = word;
    sandbox::Result r = box_.Run("Tavlen", {}, env);
    // With a usable Osprey, nothing is printed, not even the banner.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.exit_code, 0);
    // Osprey may still be running after Tavlen ends, so the marker is polled for up to 100 × 20 ms
    // = 2 s.
    for (int i = 0; i < 100 && !box_.Exists("osprey-ran"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(box_.Exists("osprey-ran"));
    // The start-up move has run before the word was looked at.
    EXPECT_EQ(box_.Read(box_.user_folder() + "Tavlen.ini"), "[profile:demo]\r\n");
    EXPECT_FALSE(box_.Exists(box_.app() + "Tavlen.ini"));
  }
}

TEST_F(DriverTest, ToolWordWithoutAUsableOspreyGoesOn) {
  auto env = Env();
  env["PB_TOOL_Word"] = "TVL_CONVERTER_SETPROFILE";
  fs::remove(box_.app() + "Osprey");
  sandbox::Result r = box_.Run("Tavlen", {source_}, env);
  EXPECT_EQ(Lines(r.out), Join({kBanner, {"Osprey not found"}, kPrompt}));

  // A zero-byte Osprey passes the existence check, so the run reaches the SourceFile line instead
  // of stopping.
  box_.Write(box_.app() + "Osprey", "");  // 0 bytes: not started, but not missing either
  r = box_.Run("Tavlen", {source_}, env);
  EXPECT_EQ(Head(r.out, 3), Join({kBanner, {"SourceFile: '" + source_ + "'"}}));
}

TEST_F(DriverTest, AQuotedPathWithBlanksIsTheSourceFile) {
  std::string spaced = box_.Write("my sources/a b.pb", "Debug 1\r\n");
  // The bare and the quoted path must give the same source, and the second argument is never used.
  for (const std::string& arg : {spaced, "\"" + spaced + "\""}) {
    sandbox::Result r = box_.Run("Tavlen", {arg, "ignored"}, Env());
    EXPECT_EQ(Head(r.out, 3), Join({kBanner, {"SourceFile: '" + spaced + "'"}}));
  }
}

TEST_F(DriverTest, TheEditorsTextBecomesATemporarySourceThatStaysWhenTheRunStops) {
  // The fake answers "1" to the request "2006 0 0" and "97" to every other request. With these
  // answers the temporary file is expected to hold "a".
  FakeEditor editor(box_.runtime(), "31337", [](const std::string& line) {
    return std::string(line == "2006 0 0" ? "1\n" : "97\n");
  });
  // Printing $2 shows the text the compiler was given. Exit 1 stops the run before the temporary
  // file could be removed.
  box_.Script("bin/compiler", "cat \"$2\"; exit 1\n");
  auto env = Env();
  env["PB_TOOL_Scintilla"] = "31337";
  sandbox::Result r = box_.Run("Tavlen", {}, env);
  Lines_t lines = Lines(r.out);
  ASSERT_GE(lines.size(), 3u);
  std::string prefix = "SourceFile: '" + box_.temp() + "tavlen_temp_";
  // rfind with position 0 only matches at the start, so this checks the prefix.
  ASSERT_EQ(lines[2].rfind(prefix, 0), 0u) << lines[2];
  // "SourceFile: '" is 13 characters. Skipping them and dropping the closing quote (size − 14
  // characters) leaves the path alone.
  std::string temp_file = lines[2].substr(13, lines[2].size() - 14);
  EXPECT_EQ(temp_file.substr(temp_file.size() - 3), ".pb");
  EXPECT_EQ(Lines(r.out), Join({kBanner, {lines[2], "", "Syntaxcheck...", "a", "SyntaxCheck not OK"}, kPrompt}));
  // The temporary source is still there after the run stops, written with CRLF line ends.
  EXPECT_EQ(box_.Read(temp_file), "a\r\n");
}

TEST_F(DriverTest, AnEditorThatNeverAnswersEndsInTheUsageLine) {
  FakeEditor editor(box_.runtime(), "5", [](const std::string&) { return std::string("<silent>"); });
  auto env = Env();
  env["PB_TOOL_Scintilla"] = "5";
  // The 30 s limit turns a hang on the editor into a timed_out result instead of a stuck test.
  sandbox::Result r = box_.Run("Tavlen", {}, env, "", 30000);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(Lines(r.out), Join({kBanner, {"Aufruf: Tavlen sourcefile.pb"}, kPrompt}));
}

TEST_F(DriverTest, OddSourcesNeverCrashTheRun) {
  std::string garbage;
  // The garbage is fixed by its formula, so every run sees the same bytes.
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 131 + 7) % 256);
  const std::pair<const char*, std::string> sources[] = {
      {"folder", ""},
      {"utf-16 with mark", std::string("\xFF\xFE" "D\0e\0b\0u\0g\0 \0" "1\0\r\0\n\0", 20)},
      {"binary garbage", garbage},
      {"empty", ""},
  };
  for (const auto& [name, bytes] : sources) {
    SCOPED_TRACE(name);
    // For the folder case the path is src/ itself, with its trailing slash removed on the next
    // line.
    std::string path = std::string(name) == "folder" ? box_.root() + "src/" : box_.Write("src/odd.pb", bytes);
    if (std::string(name) == "folder") path.pop_back();
    sandbox::Result r = box_.Run("Tavlen", {path}, Env(), "\n");
    EXPECT_EQ(r.exit_code, 0);
    // None of these sources fails the syntax check with the stub compiler, so every run reaches
    // "Analyzing CompilerInfos".
    EXPECT_EQ(Head(r.out, 10), Join({kBanner, {"SourceFile: '" + path + "'", "", "Syntaxcheck...", "", "PreProcessing...", "",
                                               "Analyzing CompilerInfos...", ""}}));
  }
}

TEST_F(DriverTest, EveryLineEndsWithCrLfAndThePromptReadsOneLine) {
  // The input holds two lines. The whole output is compared byte for byte, so each line must end
  // in CRLF and nothing may follow the prompt line.
  sandbox::Result r = box_.Run("Tavlen", {box_.root() + "none.pb"}, Env(), "\nmore\n");
  EXPECT_EQ(r.out, "Tavlen V2014-01-12\r\n------------------------\r\nFile not found: '" + box_.root() +
                       "none.pb'\r\n\r\nPress return to exit\r\n");
  EXPECT_EQ(r.exit_code, 0);
}

}  // namespace
