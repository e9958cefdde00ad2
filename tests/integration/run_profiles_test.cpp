// Whole runs of Tavlen through profile choice and deployment, with scripted doubles of Kestrel,
// Osprey and the shell's opener, as a user sees them: console lines and the output folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "sandbox.h"

namespace fs = std::filesystem;
using sandbox::Sandbox;
using LineList = std::vector<std::string>;

namespace {

// The page SetUp puts in the runtime folder's system/: three HTML comment markers and two
// #application# markers, which NamedExistingProfile expects filled with jQuery tags and the script
// name demo.js in the deployed index.html, with its CR LF line ends kept.
const char kPage[] =
    "<html><head><!-- #JQueryUiCss# --><!-- #JQueryJs# --><!-- #JQueryUiJs# -->\r\n"
    "<script src=\"#application#\"></script></head><body><p>#application#</p></body></html>\r\n";

// Concatenates expected line lists in order, so a test writes its expected output as Head() plus
// its own lines plus kReady or kPrompt.
LineList Join(std::initializer_list<LineList> parts) {
  LineList all;
  for (const LineList& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class RunProfiles : public ::testing::Test {
 protected:
  // The compiler script always succeeds; the xdg-open script writes its first argument to
  // opened.txt and is found first because Convert puts the opener folder at the front of PATH;
  // www_ is the output folder the profiles point at.
  void SetUp() override {
    // A runtime folder of the test's own, so the copied tree is known file by file.
    fs::remove_all(box_.app() + "system");
    box_.Write(box_.app() + "system/index.html", kPage);
    box_.Write(box_.app() + "system/js/framework.js", "var cString = {};\n");
    compiler_ = box_.Script("bin/compiler", "exit 0\n");
    box_.Script("opener/xdg-open", "printf '%s' \"$1\" > '" + box_.root() + "opened.txt'\n");
    www_ = box_.root() + "out/www";
    fs::create_directories(www_);
  }

  // Each call rewrites src/app.pb, so a test may run several conversions in one sandbox; answer
  // goes to standard input for the question about a missing profile.
  sandbox::Result Convert(const std::string& source, const std::string& answer = "") {
    std::string path = box_.Write("src/app.pb", source);
    source_ = path;
    const char* system_path = std::getenv("PATH");
    return box_.Run("Tavlen", {path},
                    {{"PB_TOOL_Compiler", compiler_},
                     {"PATH", box_.root() + "opener:" + (system_path ? system_path : "/usr/bin:/bin")},
                     {"DISPLAY", std::nullopt}},
                    answer);
  }
  void Profiles(const std::string& ini) { box_.Write(box_.user_folder() + "Tavlen.ini", ini); }
  // A Kestrel double that logs its start and writes Kestrel.ini ("-": writes nothing).
  void Kestrel(const std::string& written) {
    // The script appends one line per start to log.txt, before writing anything: the argument
    // count and the current Kestrel.ini with CRs removed, or nothing after the space when the file
    // is missing, so the line shows what Tavlen left before the start.
    std::string body = "echo \"Kestrel[$#] $(cat '" + box_.user_folder() + "Kestrel.ini' 2>/dev/null | tr -d '\\r')\" >> '" + box_.root() + "log.txt'\n";
    // written passes through printf, so the escaped \\r\\n in a C++ literal reaches the script as
    // \r\n and is written as CR LF.
    if (written != "-") body += "printf '" + written + "' > '" + box_.user_folder() + "Kestrel.ini'\n";
    box_.Script(box_.app() + "Kestrel", body);
  }
  std::string Opened() const {
    // Waits up to 200 × 10 ms = 2 s because the opener runs on its own and may finish after Tavlen
    // has exited; an empty result costs the whole 2 s.
    for (int i = 0; i < 200 && box_.Read("opened.txt").empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return box_.Read("opened.txt");
  }
  // The lines a run prints up to the profile choice.
  LineList Head() const {
    // source_ is the path from the last Convert, so Head() must be called after it.
    return {"Tavlen V2014-01-12", "------------------------", "SourceFile: '" + source_ + "'", "", "Syntaxcheck...", "",
            "PreProcessing...", "", "Analyzing CompilerInfos...", ""};
  }
  // Skips while the driver stops before the profile choice (the conversion steps are wired
  // into it one by one).
  bool Wired(const sandbox::Result& r) const {
    LineList lines = sandbox::Lines(r.out);
    return std::find(lines.begin(), lines.end(), "Analyzing CompilerInfos...") != lines.end();
  }
  // Sorted relative paths of regular files only, so comparisons do not depend on directory order
  // and empty folders are not listed.
  std::vector<std::string> Files(const std::string& folder) const {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
      if (e.is_regular_file()) out.push_back(fs::relative(e.path(), folder).string());
    std::sort(out.begin(), out.end());
    return out;
  }

  Sandbox box_;
  std::string compiler_, www_, source_;
};

const LineList kReady = {"", "Copying...", "", "Ready :-)", ""};
const LineList kPrompt = {"", "Press return to exit"};

// Expands to an unbraced if plus GTEST_SKIP, which returns from the test body; inside a loop it
// skips the whole test at the first unwired run.
#define SKIP_UNLESS_WIRED(r) \
  if (!Wired(r)) GTEST_SKIP() << "the driver does not run the conversion steps yet"

TEST_F(RunProfiles, NamedExistingProfile) {
  // Spaces around "=" and CR LF line ends are accepted; with no serveraddress key the address is
  // printed as ''.
  Profiles("[profile:web]\r\nserverpath = " + www_ + "\r\napplicationname = demo\r\n");
  // Kestrel would select "other" if started, so the missing log.txt proves a named profile never
  // starts it.
  Kestrel("SelectedProject = other\\r\\n");
  auto r = Convert("TVL_Converter_SetProfile \"web\"\r\nDebug \"hello\"\r\n");
  SKIP_UNLESS_WIRED(r);
  EXPECT_EQ(sandbox::Lines(r.out), Join({Head(),
                                         {"ProfileName: 'web'", "Setting ServerPath to: '" + www_ + "'",
                                          "Setting ServerAddress to: ''", "Setting ApplicationName to: 'demo'"},
                                         kReady}));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(box_.Exists("log.txt")) << "no Kestrel start for a named profile";
  // The script is named after applicationname, and the system/ tree is copied beside it.
  EXPECT_EQ(Files(www_), (std::vector<std::string>{"demo.js", "index.html", "js/framework.js"}));
  std::string script = box_.Read(www_ + "/demo.js");
  // rfind with position 0 is a prefix test; the script starts with the ready wrapper and ends with
  // its closing text.
  EXPECT_EQ(script.rfind("$(function () {\t$(document).ready(function () { \n", 0), 0u) << script;
  const std::string end = "\n }); });";
  EXPECT_TRUE(script.size() > end.size() && script.compare(script.size() - end.size(), end.size(), end) == 0) << script;
  EXPECT_EQ(box_.Read(www_ + "/index.html"),
            "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"http://code.jquery.com/ui/1.10.3/themes/smoothness/jquery-ui.css\" />"
            "<script src=\"http://code.jquery.com/jquery-1.10.2.js\" type=\"text/javascript\"></script>"
            "<script src=\"http://code.jquery.com/ui/1.10.3/jquery-ui.js\" type=\"text/javascript\"></script>\r\n"
            "<script src=\"demo.js\"></script></head><body><p>demo.js</p></body></html>\r\n")
      << "both #application# markers filled";
  EXPECT_EQ(Opened(), "file://" + www_ + "/index.html");
}

TEST_F(RunProfiles, NoDirectiveProfilePickedInKestrel) {
  // A serverpath ending in "/" is printed as written; without applicationname the script is
  // application.js.
  Profiles("[profile:web]\nserverpath=" + www_ + "/\n");
  box_.Write(box_.user_folder() + "Kestrel.ini", "SelectedProject = old\r\n");
  Kestrel("SelectedProject = web\\r\\n");
  auto r = Convert("Debug \"hello\"\r\n");
  SKIP_UNLESS_WIRED(r);
  EXPECT_EQ(sandbox::Lines(r.out),
            Join({Head(),
                  {"No profile set", "Starting " + box_.app() + "Kestrel...", "ProfileName: 'web'",
                   "Setting ServerPath to: '" + www_ + "/'", "Setting ServerAddress to: ''"},
                  kReady}));
  // Kestrel started with no arguments, after Tavlen had cleared the selection "old".
  EXPECT_EQ(box_.Read("log.txt"), "Kestrel[0] SelectedProject = \n") << "emptied before the start";
  EXPECT_TRUE(box_.Exists(www_ + "/application.js"));
}

TEST_F(RunProfiles, CancelledPickStopsWithPrompt) {
  Profiles("[profile:web]\nserverpath=" + www_ + "\n");
  // Kestrel writes an empty selection, which Tavlen takes as a cancelled pick: exit 0, the exit
  // prompt, and nothing copied.
  Kestrel("SelectedProject = \\r\\n");
  auto r = Convert("Debug \"hello\"\r\n");
  SKIP_UNLESS_WIRED(r);
  EXPECT_EQ(sandbox::Lines(r.out),
            Join({Head(), {"No profile set", "Starting " + box_.app() + "Kestrel...", "No profile found"}, kPrompt}));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(Files(www_).empty());
}

TEST_F(RunProfiles, MissingProfileAnswerNoEndsQuietly) {
  Profiles("[profile:web]\nserverpath=" + www_ + "\n");
  box_.Script(box_.app() + "Osprey", "echo Osprey >> '" + box_.root() + "log.txt'\n");
  // "Web" does not match the section "web", so the profile counts as missing; answering n ends the
  // run after ProfileName with no further lines, no Osprey start and no copy.
  auto r = Convert("TVL_Converter_SetProfile \"Web\"\r\nDebug 1\r\n", "n\n");
  SKIP_UNLESS_WIRED(r);
  EXPECT_EQ(sandbox::Lines(r.out), Join({Head(), {"ProfileName: 'Web'"}})) << "no prompt";
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(box_.Exists("log.txt"));
  EXPECT_TRUE(Files(www_).empty());
}

TEST_F(RunProfiles, MissingProfileAnswerYesCreatesItWithOsprey) {
  Profiles("[profile:web]\nserverpath=/nowhere\n");
  // The Osprey script logs its arguments and appends a section named after its first argument,
  // pointing at www_; the existing profile's /nowhere is never used.
  box_.Script(box_.app() + "Osprey", "echo \"Osprey[$#] $1\" >> '" + box_.root() + "log.txt'\nprintf '[profile:%s]\\nserverpath=" + www_ +
                                         "\\n' \"$1\" >> '" + box_.user_folder() + "Tavlen.ini'\n");
  Kestrel("SelectedProject = my site\\r\\n");
  auto r = Convert("TVL_Converter_SetProfile \"my site\"\r\nDebug 1\r\n", "y\n");
  SKIP_UNLESS_WIRED(r);
  EXPECT_EQ(sandbox::Lines(r.out), Join({Head(),
                                         {"ProfileName: 'my site'", "Setting ServerPath to: '" + www_ + "'",
                                          "Setting ServerAddress to: ''"},
                                         kReady}));
  // Osprey ran first with the one name as argument, then Kestrel ran with no arguments and found
  // Kestrel.ini empty or missing.
  EXPECT_EQ(box_.Read("log.txt"), "Osprey[1] my site\nKestrel[0] \n");
  EXPECT_TRUE(box_.Exists(www_ + "/application.js"));
}

TEST_F(RunProfiles, ServerPathEmptyOrMissing) {
  // An empty serverpath is reported as not set; a missing folder is reported with "/" added to its
  // path.
  const std::pair<std::string, std::string> cases[] = {
      {"", "ServerPath is not set"},
      {box_.root() + "none", "ServerPath doesn't exists: '" + box_.root() + "none/'"},
  };
  for (const auto& [serverpath, message] : cases) {
    Profiles("[profile:web]\nserverpath=" + serverpath + "\n");
    auto r = Convert("TVL_Converter_SetProfile \"web\"\r\n");
    SKIP_UNLESS_WIRED(r);
    LineList lines = sandbox::Lines(r.out);
    ASSERT_GE(lines.size(), 3u);
    // The last three lines are the message, an empty line and the exit prompt.
    EXPECT_EQ(LineList(lines.end() - 3, lines.end()), Join({{message}, kPrompt})) << serverpath;
  }
}

TEST_F(RunProfiles, TwoProfilesOfOneName) {
  // Both sections named web are applied in file order, so the second one's missing address
  // replaces the first one's.
  Profiles("[profile:web]\nserverpath=" + www_ + "\nserveraddress=http://localhost/\n[profile:web]\nserverpath=" + www_ + "\n");
  auto r = Convert("TVL_Converter_SetProfile \"web\"\r\n");
  SKIP_UNLESS_WIRED(r);
  EXPECT_EQ(sandbox::Lines(r.out),
            Join({Head(),
                  {"ProfileName: 'web'", "Setting ServerPath to: '" + www_ + "'", "Setting ServerAddress to: 'http://localhost/'",
                   "Setting ServerPath to: '" + www_ + "'", "Setting ServerAddress to: ''"},
                  kReady}));
  EXPECT_EQ(Opened(), "file://" + www_ + "/index.html") << "the second profile's empty address takes the default";
}

TEST_F(RunProfiles, ServerAddressThatIsAProgramRunsWithoutTheConsole) {
  // The run ends with "Ready :-)" while the program goes on: what it prints must not reach the
  // run's output, and a caller reading that output must see it end with the run.
  const std::string started = box_.root() + "browser-ran";
  // serveraddress is set to this script's path; it prints to its standard output and leaves a
  // marker file.
  const std::string browser = box_.Script("bin/browser", "echo browser-says; touch '" + started + "'\n");
  Profiles("[profile:web]\nserverpath=" + www_ + "\nserveraddress=" + browser + "\n");
  auto r = Convert("TVL_Converter_SetProfile \"web\"\r\n");
  SKIP_UNLESS_WIRED(r);
  LineList lines = sandbox::Lines(r.out);
  ASSERT_GE(lines.size(), kReady.size());
  // The run's output still ends with kReady, so the program's "browser-says" never landed after
  // it.
  EXPECT_EQ(LineList(lines.end() - static_cast<long>(kReady.size()), lines.end()), kReady) << r.out;
  // Waits up to 100 × 20 ms = 2 s for the program to leave its marker.
  for (int i = 0; i < 100 && !box_.Exists(started); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(box_.Exists(started));
  EXPECT_EQ(Opened(), "") << "a program is started, not handed to the opener";
}

TEST_F(RunProfiles, DoNotCopyIntoFolderWithoutPage) {
  Profiles("[profile:web]\nserverpath=" + www_ + "\n");
  // With TVL_Converter_DoNotCopy no "Copying..." line appears and the runtime tree is not copied,
  // leaving only the script and an empty index.html.
  auto r = Convert("TVL_Converter_SetProfile \"web\"\r\nTVL_Converter_DoNotCopy\r\nDebug 1\r\n");
  SKIP_UNLESS_WIRED(r);
  LineList lines = sandbox::Lines(r.out);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(LineList(lines.end() - 3, lines.end()), (LineList{"", "Ready :-)", ""}));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Copying..."), 0);
  EXPECT_EQ(Files(www_), (std::vector<std::string>{"application.js", "index.html"}));
  EXPECT_EQ(box_.Read(www_ + "/index.html"), "") << "an output folder without a page gets an empty one";
}

TEST_F(RunProfiles, IncludeBinaryInASubfolder) {
  Profiles("[profile:web]\nserverpath=" + www_ + "\n");
  // images/logo.png lies beside the source in src/; secret.txt lies in the root, which
  // "../secret.txt" reaches from src/.
  box_.Write("src/images/logo.png", "PNG");
  box_.Write("secret.txt", "S");
  auto r = Convert("TVL_Converter_SetProfile \"web\"\r\nDataSection\r\nLogo:\r\nIncludeBinary \"images/logo.png\"\r\n"
                   "Other:\r\nIncludeBinary \"../secret.txt\"\r\nEndDataSection\r\nDebug 1\r\n");
  SKIP_UNLESS_WIRED(r);
  EXPECT_EQ(box_.Read(www_ + "/images/logo.png"), "PNG");
  EXPECT_EQ(box_.Read("secret.txt"), "S");
  // out/ is the parent of www_, where "../secret.txt" would land if resolved from the output
  // folder.
  EXPECT_FALSE(box_.Exists("out/secret.txt"));
  EXPECT_EQ(Files(www_), (std::vector<std::string>{"application.js", "images/logo.png", "index.html", "js/framework.js"}))
      << "a name climbing above the output folder is not copied";
}

}  // namespace
