// Tavlen.exe as a Windows user meets it: the console lines, the command lines of the programs
// it starts, the hand-over with Kestrel.ini, the message box, the IDE editor's window and the
// files of a conversion, with doubles built as small Windows programs.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <thread>

#include "converter/profilechoice.h"
#include "converter/run.h"
#include "winbox.h"

namespace {

using winbox::Lines;
using winbox::Sandbox;
using LineList = std::vector<std::string>;
using Env = std::map<std::string, std::optional<std::string>>;

// The opening lines of the expected console transcripts.
const LineList kBanner = {"Tavlen V2014-01-12", "------------------------"};
// Ends transcripts of runs that stop and wait for return; the empty entry is the blank line
// printed before the prompt.
const LineList kPrompt = {"", "Press return to exit"};
// Ends the transcript of a conversion that finished.
const LineList kReady = {"", "Copying...", "", "Ready :-)", ""};

// Concatenates in order: for example, Join({kBanner, {"x"}, kPrompt}) gives 2 + 1 + 2 = 5 lines.
LineList Join(std::initializer_list<LineList> parts) {
  LineList all;
  for (const LineList& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A text for a double's script, whose texts take "\\" as an escape.
std::string Esc(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Each backslash is doubled, so C:\a becomes C:\\a and the script reads it back as C:\a.
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string NoSeparator(std::string path) {
  if (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

// Each test gets its own Sandbox, a compiler double that logs to log.txt, and a one-line source.
class TavlenExe : public ::testing::Test {
 protected:
  void SetUp() override {
    // With "log <path>" each start of the double appends one line to the log: its command line, a
    // tab, then its current folder, as the Kestrel test checks in full.
    compiler_ = box_.Double("bin\\compiler.exe", "log " + Log() + "\n");
    source_ = box_.Write("src\\hello.pb", "Debug \"hello\"\r\n");
  }
  std::string Log() const { return box_.root() + "log.txt"; }
  // Reads the log again on every call, so polling loops see lines written by programs still
  // running.
  LineList Logged() const { return Lines(winbox::ReadFile(Log())); }
  Env Compiler() const { return {{"PB_TOOL_Compiler", compiler_}}; }
  // Entries in env replace the compiler entry; a nullopt value removes the variable from the
  // child's environment altogether.
  winbox::Result Tavlen(const std::string& arguments, Env env = {}) const {
    Env all = Compiler();
    for (const auto& [k, v] : env) all[k] = v;
    return box_.Run(box_.app() + "Tavlen.exe", arguments, all);
  }
  // The lines of a run up to the profile choice.
  LineList Head(const std::string& source) const {
    return Join({kBanner, {"SourceFile: '" + source + "'", "", "Syntaxcheck...", "", "PreProcessing...", "",
                           "Analyzing CompilerInfos...", ""}});
  }
  // Writes the profiles into the per-user folder, where Tavlen reads Tavlen.ini.
  void Profiles(const std::string& ini) const { box_.Write(box_.user_folder() + "Tavlen.ini", ini); }

  Sandbox box_;
  std::string compiler_, source_;
};

TEST_F(TavlenExe, EachFailingCheckStopsWithItsWindowsMessage) {
  struct Case {
    const char* name;
    std::function<void(Sandbox&, Env&, std::string&)> setup;
    std::function<std::string(Sandbox&)> message;
  };
  const Case cases[] = {
      {"compiler unset", [](Sandbox&, Env& env, std::string&) { env["PB_TOOL_Compiler"] = std::nullopt; },
       [](Sandbox&) { return std::string("PBCompiler not found: ''"); }},
      {"compiler missing", [](Sandbox& b, Env& env, std::string&) { env["PB_TOOL_Compiler"] = b.root() + "no\\pbc.exe"; },
       [](Sandbox& b) { return "PBCompiler not found: '" + b.root() + "no\\pbc.exe'"; }},
      {"Kestrel missing", [](Sandbox& b, Env&, std::string&) { DeleteFileA((b.app() + "Kestrel.exe").c_str()); },
       [](Sandbox&) { return std::string("Kestrel.exe not found"); }},
      {"Osprey missing", [](Sandbox& b, Env&, std::string&) { DeleteFileA((b.app() + "Osprey.exe").c_str()); },
       [](Sandbox&) { return std::string("Osprey.exe not found"); }},
      {"framework.db missing", [](Sandbox& b, Env&, std::string&) { DeleteFileA((b.app() + "framework.db").c_str()); },
       [](Sandbox&) { return std::string("framework.db not found"); }},
      {"no source", [](Sandbox&, Env&, std::string& args) { args.clear(); },
       [](Sandbox&) { return std::string("Aufruf: Tavlen sourcefile.pb"); }},
      {"editor handle 0", [](Sandbox&, Env& env, std::string& args) { args.clear(); env["PB_TOOL_Scintilla"] = "0"; },
       [](Sandbox&) { return std::string("Aufruf: Tavlen sourcefile.pb"); }},
      {"source missing", [](Sandbox& b, Env&, std::string& args) { args = "\"" + b.root() + "src\\none.pb\""; },
       [](Sandbox& b) { return "File not found: '" + b.root() + "src\\none.pb'"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh sandbox per case, so a file deleted by one case is present again in the next.
    Sandbox box;
    // An empty script makes the compiler double do nothing.
    Env env = {{"PB_TOOL_Compiler", box.Double("bin\\compiler.exe", "")}};
    std::string args = "\"" + box.Write("src\\hello.pb", "Debug 1\r\n") + "\"";
    // A case may change the environment, delete a program file, or replace or clear the arguments.
    c.setup(box, env, args);
    winbox::Result r = box.Run(box.app() + "Tavlen.exe", args, env);
    // A failed check still exits with 0 after the prompt.
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(Lines(r.out), Join({kBanner, {c.message(box)}, kPrompt}));
  }
}

TEST_F(TavlenExe, TheSyntaxCheckCommandLineAndTheCompilersLines) {
  // Replaces the fixture's double: print writes a line, raw writes its bytes with \r\n decoded
  // from the script's escapes, and exit 1 makes the check fail.
  box_.Double("bin\\compiler.exe", "log " + Log() + "\nprint first\nraw second\\r\\n\nexit 1\n");
  // A folder and file name with spaces check that the source is quoted on the compiler's command
  // line.
  std::string spaced = box_.Write("my sources\\a b.pb", "Debug 1\r\n");
  winbox::Result r = Tavlen("\"" + spaced + "\"");
  // The compiler's own output appears between "Syntaxcheck..." and the verdict, with no blank line
  // after "Syntaxcheck...".
  EXPECT_EQ(r.out, "Tavlen V2014-01-12\r\n------------------------\r\nSourceFile: '" + spaced +
                       "'\r\n\r\nSyntaxcheck...\r\nfirst\r\nsecond\r\nSyntaxCheck not OK\r\n\r\nPress return to exit\r\n");
  std::string cwd = NoSeparator(box_.app());
  ASSERT_EQ(Logged().size(), 1u);
  // Only the command line before the tab is compared: the quoted compiler, /CHECK, then the quoted
  // source.
  EXPECT_EQ(Logged()[0].substr(0, Logged()[0].find('\t')), "\"" + compiler_ + "\" /CHECK \"" + spaced + "\"");
}

TEST_F(TavlenExe, ACompilerThatCannotStart) {
  // The compiler variable names the existing bin folder, so the existence check passes but the
  // process cannot be started.
  winbox::Result r = Tavlen("\"" + source_ + "\"", {{"PB_TOOL_Compiler", NoSeparator(box_.root() + "bin\\")}});
  EXPECT_EQ(Lines(r.out), Join({kBanner,
                                {"SourceFile: '" + source_ + "'", "", "Syntaxcheck...", "", "Something went wrong :-(",
                                 "", "SyntaxCheck not OK"},
                                kPrompt}));
}

TEST_F(TavlenExe, StartedFromTheTemporaryFolderItTakesTheCurrentFolder) {
  // The temporary folder named in its short form and another letter case: the long form counts.
  std::string temp = box_.temp();
  char short_form[MAX_PATH + 1] = {0};
  // The short form must differ from box_.temp() only in spelling, so Tavlen has to compare long
  // forms.
  GetShortPathNameA(temp.c_str(), short_form, MAX_PATH);
  std::string named = short_form;
  for (char& c : named)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  CopyFileA((box_.app() + "Tavlen.exe").c_str(), (temp + "Tavlen.exe").c_str(), FALSE);
  Env env = Compiler();
  env["TMP"] = named;
  env["TEMP"] = named;
  // The current folder is the program folder, so Kestrel.exe and the other files are found there
  // even though Tavlen.exe lies in the temporary folder.
  winbox::Result r = box_.Run(temp + "Tavlen.exe", "\"" + source_ + "\"", env, "\r\n", 30000, box_.app());
  // Guards the index so a short transcript fails the expectation instead of reading out of range.
  EXPECT_EQ(Lines(r.out).size() > 2 ? Lines(r.out)[2] : "", "SourceFile: '" + source_ + "'")
      << "Kestrel.exe and the rest are found in the current folder: " << r.out;
  // With the sandbox root as the current folder, Kestrel.exe is not found.
  r = box_.Run(temp + "Tavlen.exe", "\"" + source_ + "\"", env, "\r\n", 30000, box_.root());
  EXPECT_EQ(Lines(r.out), Join({kBanner, {"Kestrel.exe not found"}, kPrompt}));
}

TEST_F(TavlenExe, ToolWordStartsOspreySilently) {
  box_.Double(box_.app() + "Osprey.exe", "log " + Log() + "\n");
  // Placed in the program folder; the expectations below show that start-up moves it to the
  // per-user folder.
  box_.Write(box_.app() + "Tavlen.ini", "[profile:demo]\r\n");
  // Tool word with no source: Tavlen starts Osprey without waiting and prints nothing.
  winbox::Result r = Tavlen("", {{"PB_TOOL_Word", "tvl_converter_SETPROFILE"}});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.exit_code, 0);
  // Osprey is not waited for, so the test polls up to 200 × 20 ms = 4 s for its log line.
  for (int i = 0; i < 200 && Logged().empty(); ++i) Sleep(20);
  ASSERT_EQ(Logged().size(), 1u);
  EXPECT_EQ(Logged()[0].substr(0, Logged()[0].find('\t')), "\"" + box_.app() + "Osprey.exe\"");
  EXPECT_EQ(winbox::ReadFile(box_.user_folder() + "Tavlen.ini"), "[profile:demo]\r\n") << "moved at start-up";
  EXPECT_FALSE(winbox::Exists(box_.app() + "Tavlen.ini"));
}

TEST_F(TavlenExe, AWholeConversionWithANamedProfile) {
  std::string www = box_.root() + "out\\www";
  winbox::MakeFolders(www + "\\");
  // A double given as the server address, so Tavlen's start of the address shows up in the log.
  std::string opener = box_.Double("bin\\opener.exe", "log " + Log() + "\n");
  Profiles("[profile:web]\r\nserverpath = " + www + "\r\nserveraddress = " + opener +
           "\r\napplicationname = demo\r\n");
  // The profile is chosen inside the source. IncludeBinary names a file relative to the source's
  // folder, which should be copied to the same subfolder under ServerPath.
  std::string source = box_.Write("src\\app.pb", "TVL_Converter_SetProfile \"web\"\r\nDataSection\r\nLogo:\r\n"
                                  "IncludeBinary \"img\\logo.png\"\r\nEndDataSection\r\nDebug \"hello\"\r\n");
  box_.Write("src\\img\\logo.png", "PNG");
  winbox::Result r = Tavlen("\"" + source + "\"");
  EXPECT_EQ(Lines(r.out), Join({Head(source),
                                {"ProfileName: 'web'", "Setting ServerPath to: '" + www + "'",
                                 "Setting ServerAddress to: '" + opener + "'", "Setting ApplicationName to: 'demo'"},
                                kReady}));
  EXPECT_EQ(r.exit_code, 0);
  std::string script = winbox::ReadFile(www + "\\demo.js");
  // rfind at position 0 tests that the script starts with this prefix.
  EXPECT_EQ(script.rfind("$(function () {\t$(document).ready(function () { \n", 0), 0u) << script;
  EXPECT_NE(script.find("hello"), std::string::npos) << script;
  std::string page = winbox::ReadFile(www + "\\index.html");
  EXPECT_NE(page.find("demo.js"), std::string::npos);
  EXPECT_EQ(page.find("#application#"), std::string::npos);
  EXPECT_TRUE(winbox::Exists(www + "\\js")) << "the runtime folder's tree is copied";
  EXPECT_EQ(winbox::ReadFile(www + "\\img\\logo.png"), "PNG") << "an embedded file in its subfolder";
  // The address is started last and not waited for, so the test polls for the second log line.
  for (int i = 0; i < 200 && Logged().size() < 2; ++i) Sleep(20);
  ASSERT_EQ(Logged().size(), 2u) << "the compiler's check, then the address started as a program";
  EXPECT_EQ(Logged()[1].substr(0, Logged()[1].find('\t')), "\"" + opener + "\"");
}

TEST_F(TavlenExe, TheDefaultAddressIsAFileAddressWithForwardSlashes) {
  std::string www = box_.root() + "out\\www";
  winbox::MakeFolders(www + "\\");
  Profiles("[profile:web]\r\nserverpath = " + www + "\r\n");
  // Calls the converter code directly without a process to see the default address.
  tavlen::Run run;
  run.ProfileIniPath = box_.user_folder() + "Tavlen.ini";
  run.AppDataPath = box_.user_folder();
  run.settings.ProfileName = "web";
  // Silences the "Setting ..." lines.
  run.print = [](const std::string&) {};
  ASSERT_TRUE(tavlen::ChooseProfile(run));
  // ServerPath gains a trailing backslash.
  EXPECT_EQ(run.settings.ServerPath, www + "\\");
  std::string url = "file:///" + www + "\\index.html";
  for (char& c : url)
    if (c == '\\') c = '/';
  EXPECT_EQ(run.settings.ServerAddress, url);
}

TEST_F(TavlenExe, KestrelPicksTheProfileThroughKestrelIni) {
  std::string www = box_.root() + "www";
  winbox::MakeFolders(www + "\\");
  // The trailing backslash given here appears unchanged in the "Setting ServerPath" line.
  Profiles("[profile:web]\r\nserverpath = " + www + "\\\r\nserveraddress = " + box_.root() + "none.exe\r\n");
  // A stale selection, which Kestrel's write replaces before Tavlen reads the file after Kestrel
  // exits.
  box_.Write(box_.user_folder() + "Kestrel.ini", "SelectedProject = old\r\n");
  box_.Double(box_.app() + "Kestrel.exe", "log " + Log() + "\nwrite " + box_.user_folder() +
                                              "Kestrel.ini\tSelectedProject = web\\r\\n\n");
  winbox::Result r = Tavlen("\"" + source_ + "\"");
  EXPECT_EQ(Lines(r.out), Join({Head(source_),
                                {"No profile set", "Starting " + box_.app() + "Kestrel.exe...", "ProfileName: 'web'",
                                 "Setting ServerPath to: '" + www + "\\'",
                                 "Setting ServerAddress to: '" + box_.root() + "none.exe'"},
                                kReady}));
  ASSERT_EQ(Logged().size(), 2u);
  // The whole line is compared: Kestrel gets no arguments and the program folder as its current
  // folder.
  EXPECT_EQ(Logged()[1], "\"" + box_.app() + "Kestrel.exe\"\t" + NoSeparator(box_.app()))
      << "started from the program folder, no parameters";
}

TEST_F(TavlenExe, KestrelCancelledMeansNoProfile) {
  // An empty SelectedProject counts as cancelled: "No profile found", then the prompt.
  box_.Double(box_.app() + "Kestrel.exe", "write " + box_.user_folder() + "Kestrel.ini\tSelectedProject = \\r\\n\n");
  winbox::Result r = Tavlen("\"" + source_ + "\"");
  EXPECT_EQ(Lines(r.out), Join({Head(source_),
                                {"No profile set", "Starting " + box_.app() + "Kestrel.exe...", "No profile found"},
                                kPrompt}));
}

// Answers the converter's message box: waits for the dialog titled "Tavlen", keeps its text and
// presses the button.
class MessageBoxAnswer {
 public:
  explicit MessageBoxAnswer(int button) {
    // Polls for up to 1500 × 20 ms = 30 s for a dialog of class #32770 titled "Tavlen", then
    // answers it once.
    thread_ = std::thread([this, button] {
      for (int i = 0; i < 1500 && !stop_; ++i) {
        HWND dialog = FindWindowA("#32770", "Tavlen");
        if (dialog) {
          char text[512] = {0};
          GetDlgItemTextA(dialog, 0xFFFF, text, sizeof text);
          text_ = text;
          seen_ = true;
          // Posted rather than sent so this thread does not wait on the dialog.
          PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
          return;
        }
        Sleep(20);
      }
    });
  }
  // Stops the polling if no dialog appeared, then joins, so the thread never outlives the object.
  ~MessageBoxAnswer() {
    stop_ = true;
    thread_.join();
  }
  bool seen() const { return seen_; }
  const std::string& text() const { return text_; }

 private:
  // seen_ is set only after text_ is stored, so text() is read only after seen() is true.
  std::atomic<bool> stop_{false}, seen_{false};
  std::string text_;
  std::thread thread_;
};

TEST_F(TavlenExe, AnUnknownProfileAsksAndNoEndsQuietly) {
  if (!getenv("DISPLAY")) GTEST_SKIP() << "the message box needs an X display for wine";
  // "Web" with a capital letter, while the source asks for "web".
  Profiles("[profile:Web]\r\nserverpath = C:\\\r\n");
  box_.Write("src\\app.pb", "TVL_Converter_SetProfile \"web\"\r\n");
  winbox::Result r;
  {
    MessageBoxAnswer answer(IDNO);
    r = Tavlen("\"" + box_.root() + "src\\app.pb\"");
    ASSERT_TRUE(answer.seen());
    EXPECT_EQ(answer.text(), "Profile 'web' doesn't exists. Create a new one?");
  }
  EXPECT_EQ(Lines(r.out), Join({Head(box_.root() + "src\\app.pb"), {"ProfileName: 'web'"}}))
      << "a case-sensitive match; No ends without the prompt";
}

TEST_F(TavlenExe, YesStartsOspreyWithTheNameThenKestrel) {
  if (!getenv("DISPLAY")) GTEST_SKIP() << "the message box needs an X display for wine";
  std::string www = box_.root() + "www";
  winbox::MakeFolders(www + "\\");
  // An empty profile file, so "new" is unknown until Osprey's double appends it.
  Profiles("");
  box_.Double(box_.app() + "Osprey.exe",
              "log " + Log() + "\nappend " + box_.user_folder() + "Tavlen.ini\t[profile:new]\\r\\nserverpath = " +
                  Esc(www) + "\\r\\nserveraddress = " + Esc(box_.root()) + "none.exe\\r\\n\n");
  box_.Double(box_.app() + "Kestrel.exe",
              "log " + Log() + "\nwrite " + box_.user_folder() + "Kestrel.ini\tSelectedProject = new\\r\\n\n");
  std::string source = box_.Write("src\\app.pb", "TVL_Converter_SetProfile \"new\"\r\nDebug 1\r\n");
  winbox::Result r;
  {
    MessageBoxAnswer answer(IDYES);
    r = Tavlen("\"" + source + "\"");
    ASSERT_TRUE(answer.seen());
  }
  EXPECT_EQ(Lines(r.out), Join({Head(source),
                                {"ProfileName: 'new'", "Setting ServerPath to: '" + www + "'",
                                 "Setting ServerAddress to: '" + box_.root() + "none.exe'"},
                                kReady}));
  LineList logged = Logged();
  // The compiler's check, then Osprey, then Kestrel, in that order.
  ASSERT_EQ(logged.size(), 3u);
  std::string app = NoSeparator(box_.app());
  EXPECT_EQ(logged[1], "\"" + box_.app() + "Osprey.exe\" new\t" + app) << "the name as it is, not quoted";
  EXPECT_EQ(logged[2], "\"" + box_.app() + "Kestrel.exe\"\t" + app);
}

TEST_F(TavlenExe, TheCgiBuildCommandLineAndItsFailure) {
  std::string www = box_.root() + "www";
  winbox::MakeFolders(www + "\\");
  // An existing file at the target path; Tavlen deletes it before the build.
  std::string cgi = box_.Write("cgi\\app.exe", "old");
  Profiles("[profile:web]\r\nserverpath = " + www + "\r\nserveraddress = " + box_.root() + "none.exe\r\ncgifilename = " +
           cgi + "\r\ncgiaddress = http://localhost/cgi-bin/app.exe\r\n");
  // By the expected output, the /CHECK run passes silently, while the /EXE run prints "building"
  // and exits with 1.
  box_.Double("bin\\compiler.exe", "log " + Log() + "\n?/EXE print building\n?/EXE exit 1\n");
  // A ProcedureDLL becomes a case of the generated CGI program's dispatch.
  std::string source = box_.Write("src\\app.pb",
                                  "TVL_Converter_SetProfile \"web\"\r\nProcedureDLL.s Add(a.s, b)\r\nProcedureReturn a\r\n"
                                  "EndProcedure\r\nDebug Add(\"1\", \"2\")\r\n");
  winbox::Result r = Tavlen("\"" + source + "\"");
  // A failed build pauses with "Press return to continue"; the run then still copies and ends with
  // both Ready and the prompt.
  EXPECT_EQ(Lines(r.out), Join({Head(source),
                                {"ProfileName: 'web'", "Setting ServerPath to: '" + www + "'",
                                 "Setting ServerAddress to: '" + box_.root() + "none.exe'",
                                 "Setting CgiFilename to: '" + cgi + "'",
                                 "Setting CgiAddress to: 'http://localhost/cgi-bin/app.exe'",
                                 "Trying to delete '" + cgi + "'. 1 try...", "building", "", "Press return to continue", ""},
                                kReady, kPrompt}));
  LineList logged = Logged();
  ASSERT_EQ(logged.size(), 2u);
  // The build command line: the compiler, tempcgi.pb written beside the source, /EXE, and the
  // target program, each quoted.
  EXPECT_EQ(logged[1].substr(0, logged[1].find('\t')),
            "\"" + compiler_ + "\" \"" + box_.root() + "src\\tempcgi.pb\" /EXE \"" + cgi + "\"");
  std::string tempcgi = winbox::ReadFile(box_.root() + "src\\tempcgi.pb");
  EXPECT_NE(tempcgi.find("\tCase \"add\"\r\n\t\tHTTP_Content(@HTTP, Add( GetValue(\"a\"),"), std::string::npos)
      << tempcgi;
  EXPECT_FALSE(winbox::Exists(cgi)) << "the old program was deleted";
}

// The IDE's editor: a window of this test program that answers SCI_GETLENGTH and SCI_GETCHARAT
// for its text, while Tavlen.exe runs as a process of its own.
class EditorWindow {
 public:
  // Waits until the window exists, so handle() never returns a null window.
  explicit EditorWindow(std::string text) : text_(std::move(text)) {
    thread_ = std::thread([this] { Loop(); });
    while (!ready_) Sleep(5);
  }
  // WM_CLOSE reaches DefWindowProc, which destroys the window; WM_DESTROY then ends the message
  // loop so the join returns.
  ~EditorWindow() {
    PostMessageA(hwnd_, WM_CLOSE, 0, 0);
    thread_.join();
  }
  // Passed as a decimal number in PB_TOOL_Scintilla.
  std::string handle() const { return std::to_string(reinterpret_cast<intptr_t>(hwnd_)); }
  // Counts the length and character requests answered.
  int asked() const { return asked_; }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    // Messages sent during CreateWindowA arrive before the pointer is stored, so self may be null
    // and they go to DefWindowProcA.
    auto* self = reinterpret_cast<EditorWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    // Message 2006 with both parameters 0 answers the text length in bytes.
    if (self && msg == 2006 && w == 0 && l == 0) {
      ++self->asked_;
      return static_cast<LRESULT>(self->text_.size());
    }
    // Message 2007 answers the byte at position w; a position past the end gives 0.
    if (self && msg == 2007 && l == 0) {
      ++self->asked_;
      // A byte above 127 as the editor's signed char would give it; the low 8 bits count.
      return w < self->text_.size() ? static_cast<signed char>(self->text_[w]) : 0;
    }
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(hwnd, msg, w, l);
  }
  // The window is created on this thread, so the loop below serves messages sent from Tavlen's
  // process.
  void Loop() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TavlenTestScintilla";
    RegisterClassA(&wc);
    hwnd_ = CreateWindowA("TavlenTestScintilla", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                          nullptr);
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ready_ = true;
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
  }

  std::string text_;
  HWND hwnd_ = nullptr;
  std::atomic<bool> ready_{false};
  std::atomic<int> asked_{0};
  std::thread thread_;
};

TEST_F(TavlenExe, TheEditorsTextBecomesATemporarySource) {
  // 12 bytes, counting the quotes and \xE9, so Tavlen should ask for the length once and for each
  // character once.
  EditorWindow editor("Debug \"caf\xE9\"");
  box_.Double("bin\\compiler.exe", "log " + Log() + "\nexit 1\n");
  winbox::Result r = Tavlen("", {{"PB_TOOL_Scintilla", editor.handle()}});
  LineList lines = Lines(r.out);
  ASSERT_GE(lines.size(), 3u);
  std::string prefix = "SourceFile: '" + box_.temp() + "tavlen_temp_";
  ASSERT_EQ(lines[2].rfind(prefix, 0), 0u) << lines[2];
  // 13 is the length of "SourceFile: '", and one more character drops the closing quote.
  std::string temp_file = lines[2].substr(13, lines[2].size() - 14);
  EXPECT_EQ(temp_file.substr(temp_file.size() - 3), ".pb");
  // The failed check ends the run before the profile lines.
  EXPECT_EQ(Lines(r.out), Join({kBanner, {lines[2], "", "Syntaxcheck...", "SyntaxCheck not OK"}, kPrompt}));
  // Tavlen adds CRLF, and \xE9 survives its return as a negative signed char.
  EXPECT_EQ(winbox::ReadFile(temp_file), "Debug \"caf\xE9\"\r\n") << "stays when the run stops";
  // One length request plus 12 character requests.
  EXPECT_EQ(editor.asked(), 1 + 12);
  ASSERT_EQ(Logged().size(), 1u);
  EXPECT_EQ(Logged()[0].substr(0, Logged()[0].find('\t')), "\"" + compiler_ + "\" /CHECK \"" + temp_file + "\"");
}

TEST_F(TavlenExe, TheEditorsSourceIsConvertedAndItsTemporaryFileRemoved) {
  std::string www = box_.root() + "www";
  winbox::MakeFolders(www + "\\");
  Profiles("[profile:web]\r\nserverpath = " + www + "\r\nserveraddress = " + box_.root() + "none.exe\r\n");
  // No applicationname in the profile, so the script is named application.js instead of demo.js as
  // in the named-profile test.
  EditorWindow editor("TVL_Converter_SetProfile \"web\"\r\nDebug 1");
  winbox::Result r = Tavlen("", {{"PB_TOOL_Scintilla", editor.handle()}});
  LineList lines = Lines(r.out);
  ASSERT_GE(lines.size(), 3u);
  std::string temp_file = lines[2].substr(13, lines[2].size() - 14);
  EXPECT_EQ(lines.back(), "") << r.out;
  EXPECT_EQ(lines[lines.size() - 2], "Ready :-)");
  // Unlike the failed check, a finished conversion removes the temporary source.
  EXPECT_FALSE(winbox::Exists(temp_file));
  EXPECT_TRUE(winbox::Exists(www + "\\application.js"));
}

}  // namespace
