/*
 * Tests how server procedures are split out of client code and built into a CGI program, with the
 * compiler played by a shell script. ParseProcedureHead and BuildRequestSelect are checked on
 * their own. SplitServerCode is checked end to end: it returns the client code with each
 * ProcedureDLL body replaced by an ajax stub, fills the template's two placeholders, writes
 * tempcgi.pb beside the source file, deletes the old CGI program and runs the compiler. Problems
 * are reported only through run.Messages and run.ErrorFlag, so each test checks those fields
 * together with the files left on disk.
 */
#include "converter/servercode.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

// Each placeholder is replaced as text where it occurs, and the line ends around it stay: the
// ServerCode line becomes the server procedures plus a blank line, and the RequestSelect line
// becomes the Select block.
const std::string kTemplate =
    "; CGI head\n"
    "; ### Tavlen ServerCode ###\n"
    "Select Request\n"
    "; ### Tavlen RequestSelect ###\n"
    "; CGI tail\n";

// A file that can't be opened reads as an empty string.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A sandbox for one build: the program's system folder with a CGI template, a source folder,
// a scripted compiler, and a run whose console lines are captured.
struct CgiBuild : ::testing::Test {
  std::string root, systemPath, sourceFolder, cgiProgram;
  tavlen::Run run;
  std::vector<std::string> printed;

  // Builds the layout the code under test expects: the template under the system path's CGI
  // folder, a source folder, and a folder for the CGI program.
  void SetUp() override {
    char tmpl[] = "/tmp/tavlen-servercode-XXXXXX";
    root = std::string(mkdtemp(tmpl)) + "/";
    systemPath = root + "app/system/";
    sourceFolder = root + "src/";
    cgiProgram = root + "www/app.cgi";
    fs::create_directories(systemPath + "CGI");
    fs::create_directories(sourceFolder);
    fs::create_directories(root + "www");
    Write(systemPath + "CGI/cgitemplate.pb", kTemplate);
    Configure(run);
    run.print = [this](const std::string& line) { printed.push_back(line); };
    // The default compiler prints two lines and succeeds, so tests that are not about the compiler
    // still see a whole build.
    Compiler("echo compiling\necho done\nexit 0\n");
  }
  // A run set up for this sandbox whose console lines are dropped.
  void Configure(tavlen::Run& r) const {
    r.SystemPath = systemPath;
    r.SourceFile = sourceFolder + "main.pb";
    r.PBCompiler = root + "pbcompiler";
    r.settings.CgiFilename = cgiProgram;
    r.settings.CgiAddress = "http://localhost/cgi-bin/app.cgi";
    r.print = [](const std::string&) {};
  }
  void TearDown() override { fs::remove_all(root); }

  // The compiler double: records its arguments (one a line) in compiler.args, then runs body.
  void Compiler(const std::string& body) {
    run.PBCompiler = root + "pbcompiler";
    // The script writes each argument on a line of its own to compiler.args, so the file's
    // existence proves the compiler ran and its content shows the command line.
    Write(run.PBCompiler, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + root + "compiler.args'\n" + body);
    chmod(run.PBCompiler.c_str(), 0755);
  }
  bool CompilerRan() const { return fs::exists(root + "compiler.args"); }
  std::string CgiSource() const { return Read(sourceFolder + "tempcgi.pb"); }
};

// The client stub for Add: the head is kept, the body is replaced by a synchronous ajax GET to
// CgiAddress with request=Add, and the parsed parameter text forms the data line.
const std::string kAddStub =
    "ProcedureDLL.s Add(a.s, b)\n"
    "Protected ReturnValue.s\n"
    "TVL_Converter_Begin_Raw\n"
    "; $('#wait').show();\n"
    "; $.ajax({ \n"
    "; \turl: 'http://localhost/cgi-bin/app.cgi?request=Add', \n"
    "; \ttype: 'GET', \n"
    "; \tdata: { 'a': a, 'b': b }, \n"
    "; \tdataType: 'text', \n"
    "; \tasync: false, \n"
    "; \tsuccess: function (result)  { ReturnValue = result }, \n"
    "; \terror:   function (a, b, c) { ReturnValue = b + '/' + c } \n"
    "; }); \n"
    "; $('#wait').hide();\n"
    "TVL_Converter_End_Raw\n"
    "ProcedureReturn ReturnValue\n";

// The same stub for a procedure without parameters: it has no data line.
const std::string kPingStub =
    "ProcedureDLL Ping()\n"
    "Protected ReturnValue.s\n"
    "TVL_Converter_Begin_Raw\n"
    "; $('#wait').show();\n"
    "; $.ajax({ \n"
    "; \turl: 'http://localhost/cgi-bin/app.cgi?request=Ping', \n"
    "; \ttype: 'GET', \n"
    "; \tdataType: 'text', \n"
    "; \tasync: false, \n"
    "; \tsuccess: function (result)  { ReturnValue = result }, \n"
    "; \terror:   function (a, b, c) { ReturnValue = b + '/' + c } \n"
    "; }); \n"
    "; $('#wait').hide();\n"
    "TVL_Converter_End_Raw\n"
    "ProcedureReturn ReturnValue\n";

// The Select block that BuildRequestSelect is expected to produce around its Case lines, in CRLF,
// with a Default branch reporting unknown requests.
std::string Select(const std::string& cases) {
  return " Select Request \r\n" + cases + "\r\n Default \r\n"
         "   HTTP_Content(@HTTP, \"unknown request: '\" + Request + \"'\" ) \r\n EndSelect";
}

}  // namespace

TEST(ParseProcedureHead, NameAndParameterText) {
  struct Case { std::string head, name, parameters; };
  const Case cases[] = {
      {"ProcedureDLL.s Add(a.s, b)\n", "Add", "'a': a, 'b': b"},
      {"  procedureDLL.s  Add(a.s, b)\n", "Add", "'a': a, 'b': b"},
      {"ProcedureDLL Ping()\n", "Ping", ""},
      {"ProcedureDLL GetUser(UserId.i)\n", "GetUser", "'UserId': UserId"},
      {"Procedure.d Mean(x.d,y.d,z.d)\n", "Mean", "'x': x, 'y': y, 'z': z"},
      // The value is the script's parameter: its "$" and pointer "*" are taken off there.
      {"ProcedureCDLL Hello(Name$)\n", "Hello", "'Name$': Name"},
      {"ProcedureDLL.s Peek(*buffer, a$, b.s)\n", "Peek", "'*buffer': buffer, 'a$': a, 'b': b"},
      {"ProcedureDLL.s Add(a.s, b) ; adds two values\n", "Add", "'a': a, 'b': b"},
      // Default values and the brackets of lists and arrays are no parameter names.
      {"ProcedureDLL.s Pad(Text.s, Size = 5)\n", "Pad", "'Text': Text, 'Size': Size"},
      {"ProcedureDLL Sum(Array Values.i(1), List Items.s(), n)\n", "Sum", "'Values': Values, 'Items': Items, 'n': n"},
      {"ProcedureDLL.s Broken(a, b\n", "Broken", "'a': a, 'b': b"},
  };
  for (const Case& c : cases) {
    tavlen::Run run;
    std::string name, parameters;
    // name and parameters are output arguments filled from the head's text.
    tavlen::ParseProcedureHead(run, c.head, name, parameters);
    EXPECT_EQ(name, c.name) << c.head;
    EXPECT_EQ(parameters, c.parameters) << c.head;
  }
}

// Each value is followed by ", " and the next begins with " GetValue(": two blanks between them.
TEST(BuildRequestSelect, DispatchOnTheLowerCasedNames) {
  struct Case { std::string serverCode, expected; };
  const Case cases[] = {
      {"ProcedureDLL.s Add(a.s, b)\nProcedureReturn a + b\nEndProcedure\n",
       Select("\tCase \"add\"\r\n\t\tHTTP_Content(@HTTP, Add( GetValue(\"a\"),  GetValue(\"b\")))\r\n")},
      {"ProcedureDLL Ping()\nProcedureReturn \"pong\"\nEndProcedure\n",
       Select("\tCase \"ping\"\r\n\t\tHTTP_Content(@HTTP, Ping())\r\n")},
      {"ProcedureDLL.s Add(a.s, b)\r\nEndProcedure\r\nProcedureDLL.s GetUser(UserId.i)\r\nEndProcedure\r\n",
       Select("\tCase \"add\"\r\n\t\tHTTP_Content(@HTTP, Add( GetValue(\"a\"),  GetValue(\"b\")))\r\n"
              "\tCase \"getuser\"\r\n\t\tHTTP_Content(@HTTP, GetUser( GetValue(\"UserId\")))\r\n")},
      {"procedureDLL.s  Pad(Text.s, Size = 5)\nEndProcedure\n",
       Select("\tCase \"pad\"\r\n\t\tHTTP_Content(@HTTP, Pad( GetValue(\"Text\"),  GetValue(\"Size\")))\r\n")},
      // The keywords in any case; a list's or array's name is taken, not its keyword.
      {"PROCEDUREDLL Sum(LIST Items.s(), ARRAY v(1))\nEndProcedure\n",
       Select("\tCase \"sum\"\r\n\t\tHTTP_Content(@HTTP, Sum( GetValue(\"Items\"),  GetValue(\"v\")))\r\n")},
      // Comments and strings never count as heads; a Procedure is not a server procedure.
      {"Procedure Local(x)\n; ProcedureDLL Fake()\nx$ = \"ProcedureDLL Fake()\"\nEndProcedure\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    tavlen::Run run;
    EXPECT_EQ(tavlen::BuildRequestSelect(run, c.serverCode), c.expected) << c.serverCode;
  }
}

TEST_F(CgiBuild, ClientCodeWithoutServerProceduresIsOnlyTrimmed) {
  // With no server procedure in the code, empty CGI settings raise no error.
  run.settings = {};  // neither CgiFilename nor CgiAddress is looked at
  struct Case { std::string code, client; };
  // Spaces are trimmed at both ends but a leading tab stays. Text after the last LF is dropped,
  // since only LF-terminated lines are visited.
  const Case cases[] = {
      {"  a = 1  \n\tb = 2 \nEndProcedure\n", "a = 1\n\tb = 2\nEndProcedure\n"},
      {"Procedure X()\nEndProcedure\nrest without line end", "Procedure X()\nEndProcedure\n"},
      {"ProcedureDLL Ping()", ""},  // no LF: no line is visited
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(tavlen::SplitServerCode(run, c.code), c.client) << c.code;
  EXPECT_TRUE(run.Messages.empty());
  EXPECT_FALSE(fs::exists(sourceFolder + "tempcgi.pb"));
  EXPECT_FALSE(CompilerRan());
}

TEST_F(CgiBuild, ServerProcedureBecomesStubAndCgiProgramIsBuilt) {
  // The head's blanks are trimmed in the stub. The body, trimmed too, goes to the CGI source, and
  // the EndProcedure line goes to both.
  const std::string code =
      "EnableDebugger\n"
      "  ProcedureDLL.s Add(a.s, b)  \n"
      "  ProcedureReturn a + b\n"
      "EndProcedure\n"
      "Debug Add(\"1\", \"2\")\n";
  EXPECT_EQ(tavlen::SplitServerCode(run, code),
            "EnableDebugger\n" + kAddStub + "EndProcedure\nDebug Add(\"1\", \"2\")\n");

  EXPECT_EQ(CgiSource(),
            "; CGI head\n"
            "ProcedureDLL.s Add(a.s, b)\nProcedureReturn a + b\nEndProcedure\n\n"
            "Select Request\n" +
                Select("\tCase \"add\"\r\n\t\tHTTP_Content(@HTTP, Add( GetValue(\"a\"),  GetValue(\"b\")))\r\n") +
                "\n; CGI tail\n");
  // The compiler gets the generated source, "/EXE" and the CgiFilename output path, in that order.
  EXPECT_EQ(Read(root + "compiler.args"), sourceFolder + "tempcgi.pb\n/EXE\n" + cgiProgram + "\n");
  // The compiler's lines reach the console but not Messages.
  EXPECT_EQ(printed, (std::vector<std::string>{"compiling", "done"}));
  EXPECT_TRUE(run.Messages.empty());
  EXPECT_EQ(run.ErrorFlag, 0);
}

TEST_F(CgiBuild, PingWithoutParametersHasNoDataLine) {
  EXPECT_EQ(tavlen::SplitServerCode(run, "ProcedureDLL Ping()\nProcedureReturn \"pong\"\nEndProcedure\n"),
            kPingStub + "EndProcedure\n");
  EXPECT_NE(CgiSource().find("\t\tHTTP_Content(@HTTP, Ping())\r\n"), std::string::npos);
}

TEST_F(CgiBuild, TwoServerProceduresInSourceOrder) {
  const std::string code =
      "ProcedureDLL.s Add(a.s, b)\nProcedureReturn a + b\nEndProcedure\n"
      "x = 1\n"
      "EndProcedure\n"
      "ProcedureDLL Ping()\nProcedureReturn \"pong\"\nEndProcedure\n";
  EXPECT_EQ(tavlen::SplitServerCode(run, code),
            kAddStub + "EndProcedure\nx = 1\nEndProcedure\n" + kPingStub + "EndProcedure\n");
  EXPECT_EQ(CgiSource(),
            "; CGI head\n"
            "ProcedureDLL.s Add(a.s, b)\nProcedureReturn a + b\nEndProcedure\n"
            "ProcedureDLL Ping()\nProcedureReturn \"pong\"\nEndProcedure\n\n"
            "Select Request\n" +
                Select("\tCase \"add\"\r\n\t\tHTTP_Content(@HTTP, Add( GetValue(\"a\"),  GetValue(\"b\")))\r\n"
                       "\tCase \"ping\"\r\n\t\tHTTP_Content(@HTTP, Ping())\r\n") +
                "\n; CGI tail\n");
}

TEST_F(CgiBuild, UnclosedServerProcedureTakesEveryLaterLine) {
  const std::string code = "a = 1\nProcedureDLL Ping()\nProcedureReturn \"pong\"\nb = 2\n";
  // With no EndProcedure every later line belongs to the server procedure, so the client gets only
  // the stub.
  EXPECT_EQ(tavlen::SplitServerCode(run, code), "a = 1\n" + kPingStub);
  EXPECT_EQ(CgiSource().substr(0, 60), "; CGI head\nProcedureDLL Ping()\nProcedureReturn \"pong\"\nb = 2\n");
}

TEST_F(CgiBuild, HeadInsideAnOpenServerProcedureStartsANewStub) {
  // The second head ends Add's body at once, so Add's stub has no EndProcedure of its own and the
  // one EndProcedure follows Ping's stub.
  const std::string code = "ProcedureDLL.s Add(a.s, b)\nProcedureDLL Ping()\nEndProcedure\n";
  EXPECT_EQ(tavlen::SplitServerCode(run, code), kAddStub + kPingStub + "EndProcedure\n");
}

TEST_F(CgiBuild, LineEndCrStaysWithItsLine) {
  // A CR before the LF is no blank: the head keeps it, and "EndProcedure" still closes.
  EXPECT_EQ(tavlen::SplitServerCode(run, "ProcedureDLL Ping()\r\nProcedureReturn \"pong\"\r\nEndProcedure\r\nx = 1\r\n"),
            "ProcedureDLL Ping()\r" + kPingStub.substr(kPingStub.find('\n')) + "EndProcedure\r\nx = 1\r\n");
  EXPECT_EQ(CgiSource().substr(0, 71), "; CGI head\nProcedureDLL Ping()\r\nProcedureReturn \"pong\"\r\nEndProcedure\r\n\n");
}

TEST_F(CgiBuild, EmptyCgiSettingsStopTheRun) {
  struct Case { std::string filename, address, message; };
  const Case cases[] = {
      {"", "http://localhost/app.cgi", "Found ServerCode but 'CgiFilename' is empty"},
      {"", "", "Found ServerCode but 'CgiFilename' is empty"},
      {cgiProgram, "", "Found ServerCode but 'CgiAddress' is empty"},
  };
  for (const Case& c : cases) {
    tavlen::Run r;
    Configure(r);
    r.settings.CgiFilename = c.filename;
    r.settings.CgiAddress = c.address;
    // The client code comes back empty, and the message is framed by two empty lines.
    EXPECT_EQ(tavlen::SplitServerCode(r, "ProcedureDLL Ping()\nEndProcedure\n"), "");
    EXPECT_EQ(r.Messages, (std::vector<std::string>{"", c.message, ""}));
    EXPECT_EQ(r.ErrorFlag, 1);
  }
  EXPECT_FALSE(fs::exists(sourceFolder + "tempcgi.pb"));
  EXPECT_FALSE(CompilerRan());
}

TEST_F(CgiBuild, UnusableTemplateSkipsTheBuildButKeepsTheClient) {
  const std::string templatePath = systemPath + "CGI/cgitemplate.pb";
  Write(cgiProgram, "old");
  // Variant 0 has no template, variant 1 a folder in its place and variant 2 an empty file; each
  // gives the same "File not found" message.
  for (int variant = 0; variant < 3; ++variant) {
    fs::remove_all(templatePath);
    if (variant == 1) fs::create_directory(templatePath);
    if (variant == 2) Write(templatePath, "");
    tavlen::Run r;
    Configure(r);
    EXPECT_EQ(tavlen::SplitServerCode(r, "ProcedureDLL Ping()\nEndProcedure\n"), kPingStub + "EndProcedure\n");
    EXPECT_EQ(r.Messages, (std::vector<std::string>{"File not found: " + templatePath})) << variant;
    EXPECT_EQ(r.ErrorFlag, 1);
  }
  EXPECT_FALSE(fs::exists(sourceFolder + "tempcgi.pb"));
  // The old CGI program survives because a failed template stops the build before the delete.
  EXPECT_EQ(Read(cgiProgram), "old");
  EXPECT_FALSE(CompilerRan());
}

TEST_F(CgiBuild, PlaceholdersAreReplacedWhereverTheyOccur) {
  // One placeholder sits mid-line and RequestSelect appears twice: every occurrence is replaced in
  // place.
  Write(systemPath + "CGI/cgitemplate.pb",
        "A\n; ### Tavlen RequestSelect ###\nB ; ### Tavlen ServerCode ###\n; ### Tavlen RequestSelect ###");
  tavlen::SplitServerCode(run, "ProcedureDLL Ping()\nEndProcedure\n");
  const std::string select = Select("\tCase \"ping\"\r\n\t\tHTTP_Content(@HTTP, Ping())\r\n");
  EXPECT_EQ(CgiSource(), "A\n" + select + "\nB ProcedureDLL Ping()\nEndProcedure\n\n" + select);

  Write(systemPath + "CGI/cgitemplate.pb", "no placeholders\n");
  tavlen::SplitServerCode(run, "ProcedureDLL Ping()\nEndProcedure\n");
  // A template without placeholders is written out unchanged.
  EXPECT_EQ(CgiSource(), "no placeholders\n");
}

TEST_F(CgiBuild, GeneratedSourceLiesBesideTheSourceFile) {
  // On Linux "sub\\" is an ordinary folder name, so the file must appear inside it only if a
  // backslash is taken as the folder separator.
  run.SourceFile = sourceFolder + "sub\\win.pb";  // the last "\" or "/" ends the folder part
  fs::create_directories(sourceFolder + "sub\\");
  tavlen::SplitServerCode(run, "ProcedureDLL Ping()\nEndProcedure\n");
  EXPECT_TRUE(fs::exists(sourceFolder + "sub\\tempcgi.pb"));
}

TEST_F(CgiBuild, UnwritableGeneratedSourceIsNotCompiled) {
  // The source's folder is missing, or "tempcgi.pb" is a folder that an old file cannot replace.
  fs::create_directories(sourceFolder + "blocked/tempcgi.pb");
  for (const std::string& folder : {root + "missing-folder/", sourceFolder + "blocked/"}) {
    tavlen::Run r;
    Configure(r);
    r.SourceFile = folder + "main.pb";
    EXPECT_EQ(tavlen::SplitServerCode(r, "ProcedureDLL Ping()\nEndProcedure\n"), kPingStub + "EndProcedure\n");
    // The path in the message is the folder taken from SourceFile plus "tempcgi.pb".
    EXPECT_EQ(r.Messages, (std::vector<std::string>{"", "Couldn't write '" + folder + "tempcgi.pb'", ""}));
    EXPECT_EQ(r.ErrorFlag, 1);
  }
  EXPECT_FALSE(CompilerRan());
}

TEST_F(CgiBuild, OldCgiProgramIsDeletedBeforeTheBuild) {
  // The script prints "still-there" if the CGI program exists when it starts, and then creates it,
  // so the second build has a file to delete.
  Compiler("test -e '" + cgiProgram + "' && echo still-there\necho > '" + cgiProgram + "'\nexit 0\n");
  tavlen::SplitServerCode(run, "ProcedureDLL Ping()\nEndProcedure\n");
  EXPECT_TRUE(run.Messages.empty());  // nothing to delete: no message

  tavlen::SplitServerCode(run, "ProcedureDLL Ping()\nEndProcedure\n");
  // One message per delete attempt, here a single successful one; no "still-there" line shows the
  // file was gone before the compiler started.
  EXPECT_EQ(run.Messages, (std::vector<std::string>{"Trying to delete '" + cgiProgram + "'. 1 try..."}));
  EXPECT_EQ(std::count(printed.begin(), printed.end(), "still-there"), 0);
  EXPECT_EQ(run.ErrorFlag, 0);
}

TEST_F(CgiBuild, UndeletableCgiProgramGetsTenTriesThenTheCompilerRuns) {
  fs::create_directories(cgiProgram + "/busy");  // a folder with content: unlink fails
  // The time up to the compiler's start, which its first line marks: what the compiler and
  // the rest of the build take on a loaded machine does not count.
  const auto start = fs::file_time_type::clock::now();
  tavlen::SplitServerCode(run, "ProcedureDLL Ping()\nEndProcedure\n");
  std::vector<std::string> expected;
  for (int n = 1; n <= 10; ++n) expected.push_back("Trying to delete '" + cgiProgram + "'. " + std::to_string(n) + " try...");
  EXPECT_EQ(run.Messages, expected);
  ASSERT_TRUE(CompilerRan());
  // compiler.args is written by the compiler's first line, so its time marks when the compiler
  // started.
  const auto elapsed = fs::last_write_time(root + "compiler.args") - start;
  // Nine pauses, none after the last try; a file's time comes from a clock that may lag a few
  // milliseconds behind.
  EXPECT_GE(elapsed, std::chrono::milliseconds(9 * 500 - 10));
  EXPECT_LT(elapsed, std::chrono::milliseconds(10 * 500));
}

TEST_F(CgiBuild, FailingCompilerIsFatalButTheRunGoesOn) {
  struct Case { std::string body; std::vector<std::string> printed, messages; };
  const Case cases[] = {
      {"echo 'Line 3: Syntax error.'\nprintf 'no line end'\nexit 1\n", {"Line 3: Syntax error.", "no line end"},
       {"", "Press return to continue", ""}},
      {"exit 7\n", {}, {"", "Press return to continue", ""}},
      {"printf 'a\\r\\nb\\rc\\n'\nexit 0\n", {"a", "b", "c"}, {}},
  };
  for (const Case& c : cases) {
    Compiler(c.body);
    tavlen::Run r;
    Configure(r);
    std::vector<std::string> lines;
    r.print = [&lines](const std::string& line) { lines.push_back(line); };
    EXPECT_EQ(tavlen::SplitServerCode(r, "ProcedureDLL Ping()\nEndProcedure\n"), kPingStub + "EndProcedure\n");
    EXPECT_EQ(r.Messages, c.messages) << c.body;
    // The messages are printed after the compiler's lines, so dropping that many from the end
    // leaves only the compiler's output.
    std::vector<std::string> compilerLines(lines.begin(), lines.end() - static_cast<long>(c.messages.size()));
    EXPECT_EQ(compilerLines, c.printed) << c.body;
    EXPECT_EQ(r.ErrorFlag, c.messages.empty() ? 0 : 1);
  }
}

TEST_F(CgiBuild, CompilerThatCannotStart) {
  // A path with no program behind it makes the compiler fail to start at all.
  run.PBCompiler = root + "no-such-compiler";
  EXPECT_EQ(tavlen::SplitServerCode(run, "ProcedureDLL Ping()\nEndProcedure\n"), kPingStub + "EndProcedure\n");
  EXPECT_EQ(run.Messages, (std::vector<std::string>{"", "Something went wrong :-(", ""}));
  EXPECT_EQ(run.ErrorFlag, 1);
  // The generated source was already written before the start failed, so it is left on disk.
  EXPECT_TRUE(fs::exists(sourceFolder + "tempcgi.pb"));
}
