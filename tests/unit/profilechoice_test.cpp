/*
 * Tests ChooseProfile, which fills a Run's settings from a profile file. Given a profile name, it
 * reads that section, prints the settings it takes, fills defaults and checks that the server
 * folder exists. Given no name, it empties SelectedProject in Kestrel.ini, starts Kestrel from the
 * program folder and uses the name Kestrel leaves there. For an unknown name it asks yes or no and
 * may start Osprey to create the profile first. The fixture builds shell-script doubles of both
 * programs that log their arguments, answers questions through stdin, and collects printed lines
 * through run.print. AskYesNo is tested on the console, on a private Xvfb display driven by
 * xdotool, and with an unreachable display.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "converter/profilechoice.h"
#include "platform/platform.h"

// environ is declared so that posix_spawnp can hand the test's environment to Xvfb.
extern char** environ;

namespace tavlen {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// A file that cannot be opened reads as an empty string. Log() relies on this to show that no
// double was started.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream truncates the file and is flushed and closed by the end of the statement,
// so the bytes are on disk before the next line runs.
void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Restores an environment variable when it goes out of scope.
class EnvGuard {
 public:
  // The guard records whether the variable existed at all, so that the destructor can tell "unset"
  // apart from "set to empty".
  explicit EnvGuard(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) {
      had_ = true;
      value_ = v;
    }
  }
  ~EnvGuard() {
    if (had_) setenv(name_, value_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // The pointer is kept rather than copied, so the name must outlive the guard; each use here
  // passes a string literal.
  const char* name_;
  bool had_ = false;
  std::string value_;
};

// A sandbox in which the program folder is a temporary folder holding scripted doubles of
// Kestrel and Osprey. The program folder is the current folder, and TMPDIR names the test
// binary's folder, so GetProgramPath() gives the sandbox's program folder.
class ProfileChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "tavlen_choice_XXXXXX").string();
    root_ = fs::canonical(mkdtemp(templ.data())).string() + "/";
    prog_ = root_ + "prog/";
    appdata_ = root_ + "appdata/";
    www_ = root_ + "www";
    fs::create_directories(prog_);
    fs::create_directories(appdata_);
    fs::create_directories(www_);
    old_cwd_ = fs::current_path();
    fs::current_path(prog_);
    // DISPLAY is unset so that AskYesNo falls back to the console. Answer("") gives every test an
    // empty stdin until it sets an answer of its own.
    setenv("TMPDIR", fs::path(platform::ProgramFileName()).parent_path().c_str(), 1);
    unsetenv("DISPLAY");
    Answer("");

    run_.AppDataPath = appdata_;
    run_.ProfileIniPath = appdata_ + "Tavlen.ini";
    run_.print = [this](const std::string& line) { lines_.push_back(line); };
  }
  void TearDown() override {
    // stdin is moved off the answer file before remove_all deletes it, so a later test cannot read
    // a stale answer.
    std::freopen("/dev/null", "r", stdin);
    fs::current_path(old_cwd_);
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    fs::remove_all(root_, ec);
  }

  // A double of the program base in the program folder: logs its start and arguments to
  // log.txt, then runs body.
  void Double(const std::string& base, const std::string& body) {
    std::string path = prog_ + base;
    // Each start appends a line such as "Osprey[1] my new", where the bracket holds $#. This shows
    // whether a name containing spaces arrived as a single argument.
    Write(path, "#!/bin/sh\necho \"" + base + "[$#] $*\" >> '" + root_ + "log.txt'\n" + body + "\n");
    // owner_all includes the execute bit, which lets the script be started as a program.
    fs::permissions(path, fs::perms::owner_all);
  }
  // A Kestrel that records what Kestrel.ini held at its start, then writes it (or not).
  void Kestrel(const std::string& bytes_or_none, bool writes = true) {
    // At each start the double logs what Kestrel.ini holds, then a line end; a missing file logs
    // only the line end. The bytes are used as a printf format, so Kestrel("SelectedProject =
    // x\\r\\n") writes "SelectedProject = x\r\n".
    std::string record = "cat '" + KestrelIni() + "' >> '" + root_ + "log.txt' 2>/dev/null; echo >> '" + root_ + "log.txt'\n";
    Double("Kestrel", record + (writes ? "printf '" + bytes_or_none + "' > '" + KestrelIni() + "'" : ""));
  }
  void Answer(const std::string& text) {
    Write(root_ + "answer.txt", text);
    // Reopening stdin on the file makes the console form of AskYesNo read this text as its answer.
    ASSERT_NE(std::freopen((root_ + "answer.txt").c_str(), "r", stdin), nullptr);
  }
  void SetProfiles(const std::string& ini) { Write(run_.ProfileIniPath, ini); }
  std::string KestrelIni() const { return appdata_ + "Kestrel.ini"; }
  std::string Log() const { return Slurp(root_ + "log.txt"); }

  // As members, the guards are built before SetUp changes TMPDIR and DISPLAY, and they restore
  // both after TearDown.
  EnvGuard tmpdir_{"TMPDIR"};
  EnvGuard display_{"DISPLAY"};
  fs::path old_cwd_;
  std::string root_, prog_, appdata_, www_;
  tavlen::Run run_;
  Lines lines_;
};

TEST_F(ProfileChoice, NamedProfileFillsSettingsWithDefaults) {
  SetProfiles("[profile:web]\r\nserverpath = " + www_ + "\r\n");
  Kestrel("SelectedProject = other\\r\\n");
  run_.settings.ProfileName = "web";
  ASSERT_TRUE(ChooseProfile(run_));
  // The ServerAddress line is printed even though the section has no such key. Because the name
  // was given, the Kestrel double is never started.
  EXPECT_EQ(lines_, (Lines{"ProfileName: 'web'", "Setting ServerPath to: '" + www_ + "'", "Setting ServerAddress to: ''"}));
  EXPECT_EQ(Log(), "") << "no Kestrel start for a named profile";
  const Settings& s = run_.settings;
  EXPECT_EQ(s.ServerPath, www_ + "/");
  EXPECT_EQ(s.ServerAddress, "file://" + www_ + "/index.html");
  EXPECT_EQ(s.ApplicationName, "application");
  EXPECT_EQ(s.JQueryUiCss,
            "<link rel=\"stylesheet\" type=\"text/css\" href=\"http://code.jquery.com/ui/1.10.3/themes/smoothness/jquery-ui.css\" />");
  EXPECT_EQ(s.JQueryJs, "<script src=\"http://code.jquery.com/jquery-1.10.2.js\" type=\"text/javascript\"></script>");
  EXPECT_EQ(s.JQueryUiJs, "<script src=\"http://code.jquery.com/ui/1.10.3/jquery-ui.js\" type=\"text/javascript\"></script>");
  EXPECT_EQ(run_.ProfileFound, 1);
  EXPECT_EQ(run_.ErrorFlag, 0);
}

TEST_F(ProfileChoice, ProfileValuesAreTakenAndPrinted) {
  SetProfiles("[profile:web]\nserverpath=" + www_ + "/\nserveraddress=http://localhost/app/\napplicationname=demo\n"
           "cgifilename=/srv/cgi/app.cgi\ncgiaddress=http://localhost/cgi-bin/app.cgi\n"
           "jqueryuicss=<link a>\njqueryjs=<script b>\njqueryuijs=<script c>\n");
  run_.settings.ProfileName = "web";
  ASSERT_TRUE(ChooseProfile(run_));
  // The three script and stylesheet values are taken from the section but, unlike the others, are
  // not printed.
  EXPECT_EQ(lines_, (Lines{"ProfileName: 'web'", "Setting ServerPath to: '" + www_ + "/'",
                           "Setting ServerAddress to: 'http://localhost/app/'", "Setting ApplicationName to: 'demo'",
                           "Setting CgiFilename to: '/srv/cgi/app.cgi'", "Setting CgiAddress to: 'http://localhost/cgi-bin/app.cgi'"}));
  const Settings& s = run_.settings;
  EXPECT_EQ(s.ServerPath, www_ + "/");
  EXPECT_EQ(s.ServerAddress, "http://localhost/app/");
  EXPECT_EQ(s.CgiFilename, "/srv/cgi/app.cgi");
  EXPECT_EQ(s.CgiAddress, "http://localhost/cgi-bin/app.cgi");
  EXPECT_EQ(s.JQueryUiCss, "<link a>");
  EXPECT_EQ(s.JQueryJs, "<script b>");
  EXPECT_EQ(s.JQueryUiJs, "<script c>");
}

TEST_F(ProfileChoice, TwoProfilesOfOneNameTheLastDecides) {
  SetProfiles("[profile:web]\nserverpath=" + www_ + "\nserveraddress=http://a/\napplicationname=first\njqueryjs=<x>\n"
           "[profile:other]\nserverpath=/nowhere\n[profile:web]\nserverpath=" + www_ + "\n");
  run_.settings.ProfileName = "web";
  ASSERT_TRUE(ChooseProfile(run_));
  // Both sections named "web" are printed in file order. The second one replaces the first, so the
  // address, application name and script line set only in the first fall back to their defaults.
  EXPECT_EQ(lines_, (Lines{"ProfileName: 'web'", "Setting ServerPath to: '" + www_ + "'", "Setting ServerAddress to: 'http://a/'",
                           "Setting ApplicationName to: 'first'", "Setting ServerPath to: '" + www_ + "'",
                           "Setting ServerAddress to: ''"}));
  EXPECT_EQ(run_.settings.ServerAddress, "file://" + www_ + "/index.html");
  EXPECT_EQ(run_.settings.ApplicationName, "application");
  EXPECT_EQ(run_.settings.JQueryJs, DefaultJQueryJs());
}

TEST_F(ProfileChoice, RelativeServerPathGivesAnAbsoluteFileAddress) {
  fs::create_directories(prog_ + "out");
  SetProfiles("[profile:web]\nserverpath=out\n");
  run_.settings.ProfileName = "web";
  ASSERT_TRUE(ChooseProfile(run_));
  // A relative serverpath stays relative in ServerPath, but the file address is made absolute
  // against the current folder, which is prog_.
  EXPECT_EQ(run_.settings.ServerPath, "out/");
  EXPECT_EQ(run_.settings.ServerAddress, "file://" + prog_ + "out/index.html");
}

TEST_F(ProfileChoice, ServerPathFailuresStopWithFatalMessage) {
  Write(root_ + "afile", "x");
  struct Case {
    std::string serverpath;
    std::string message;
  };
  // Each message shows the path with the "/" already appended, and a plain file is rejected just
  // like a missing folder. Each case uses a fresh Run, so ErrorFlag starts at zero.
  const Case cases[] = {
      {"", "ServerPath is not set"},
      {root_ + "missing", "ServerPath doesn't exists: '" + root_ + "missing/'"},
      {root_ + "afile", "ServerPath doesn't exists: '" + root_ + "afile/'"},
  };
  for (const Case& c : cases) {
    tavlen::Run run;
    Lines lines;
    run.AppDataPath = appdata_;
    run.ProfileIniPath = run_.ProfileIniPath;
    run.print = [&](const std::string& line) { lines.push_back(line); };
    SetProfiles("[profile:web]\nserverpath=" + c.serverpath + "\n");
    run.settings.ProfileName = "web";
    EXPECT_FALSE(ChooseProfile(run));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), c.message);
    EXPECT_EQ(run.ErrorFlag, 1) << c.message;
  }
}

TEST_F(ProfileChoice, NoDirectivePickInKestrel) {
  SetProfiles("[profile:a]\nserverpath=/nowhere\n[profile:my web]\nserverpath=" + www_ + "\n");
  Write(KestrelIni(), "SelectedProject = a\r\n");
  Kestrel("SelectedProject = my web\\r\\n");
  ASSERT_TRUE(ChooseProfile(run_));
  // A profile name that contains a space comes back whole from Kestrel.
  EXPECT_EQ(lines_, (Lines{"No profile set", "Starting " + prog_ + "Kestrel...", "ProfileName: 'my web'",
                           "Setting ServerPath to: '" + www_ + "'", "Setting ServerAddress to: ''"}));
  // The log reads: the echo with no arguments, then Kestrel.ini as it stood at the start, with the
  // stale "a" already emptied, then the recording's line end.
  EXPECT_EQ(Log(), "Kestrel[0] \nSelectedProject = \r\n\n") << "emptied before the start, no arguments";
  EXPECT_EQ(run_.settings.ProfileName, "my web");
}

TEST_F(ProfileChoice, NoDirectiveWithoutProfileChosen) {
  struct Case {
    const char* what;
    bool ini_before;
    std::string written;  // what Kestrel writes; "-" for nothing (close box)
    std::string kestrel_ini_after;
  };
  // The cases are: Kestrel writes an empty name; it writes nothing over the emptied file; there is
  // no file and nothing is written; and there is no Kestrel program at all. Each must end in "No
  // profile found" with ErrorFlag set.
  const Case cases[] = {
      {"cancel", true, "SelectedProject = \\r\\n", "SelectedProject = \r\n"},
      {"close box", true, "-", "SelectedProject = \r\n"},
      {"close box without file", false, "-", ""},
      {"Kestrel missing", false, "", ""},
  };
  for (const Case& c : cases) {
    fs::remove(KestrelIni());
    fs::remove(prog_ + "Kestrel");
    if (c.ini_before) Write(KestrelIni(), "SelectedProject = web\r\n");
    // With the program removed, the start fails, yet the "Starting ..." line is still expected.
    if (std::string(c.what) != "Kestrel missing") Kestrel(c.written, c.written != "-");
    tavlen::Run run;
    Lines lines;
    run.AppDataPath = appdata_;
    run.print = [&](const std::string& line) { lines.push_back(line); };
    EXPECT_FALSE(ChooseProfile(run)) << c.what;
    EXPECT_EQ(lines, (Lines{"No profile set", "Starting " + prog_ + "Kestrel...", "No profile found"})) << c.what;
    EXPECT_EQ(run.ErrorFlag, 1) << c.what;
    // Kestrel.ini exists afterwards exactly when it existed before, so it is never created merely
    // to be emptied.
    EXPECT_EQ(fs::exists(KestrelIni()), c.ini_before) << c.what;
    if (c.ini_before) {
      EXPECT_EQ(Slurp(KestrelIni()), c.kestrel_ini_after) << c.what;
    }
  }
}

TEST_F(ProfileChoice, MissingProfileAnswerNoStopsQuietly) {
  SetProfiles("[profile:web]\nserverpath=" + www_ + "\n");
  Double("Osprey", "");
  Kestrel("SelectedProject = web\\r\\n");
  Answer("n\n");
  // The lookup is case-sensitive: "Web" does not find the "web" section.
  run_.settings.ProfileName = "Web";  // case differs: no profile
  EXPECT_FALSE(ChooseProfile(run_));
  EXPECT_EQ(lines_, (Lines{"ProfileName: 'Web'"}));
  // Answering no stops without an error, so ErrorFlag stays 0 and neither double is started.
  EXPECT_EQ(run_.ErrorFlag, 0);
  EXPECT_EQ(run_.ProfileFound, 0);
  EXPECT_EQ(Log(), "") << "neither Osprey nor Kestrel started";
}

TEST_F(ProfileChoice, MissingProfileAnswerYesCreatesItWithOsprey) {
  SetProfiles("[profile:web]\nserverpath=/nowhere\n");
  // The Osprey double appends a section named after its first argument, and that section is read
  // once Kestrel has run.
  Double("Osprey", "printf '[profile:%s]\\nserverpath=" + www_ + "\\napplicationname=fresh\\n' \"$1\" >> '" + run_.ProfileIniPath + "'");
  Write(KestrelIni(), "SelectedProject = stale\r\n");
  Kestrel("SelectedProject = my new\\r\\n");
  Answer("yes\n");
  run_.settings.ProfileName = "my new";
  ASSERT_TRUE(ChooseProfile(run_));
  EXPECT_EQ(lines_, (Lines{"ProfileName: 'my new'", "Setting ServerPath to: '" + www_ + "'", "Setting ServerAddress to: ''",
                           "Setting ApplicationName to: 'fresh'"}));
  // Osprey gets the name as one argument, and Kestrel then starts with the stale name still in
  // place.
  EXPECT_EQ(Log(), "Osprey[1] my new\nKestrel[0] \nSelectedProject = stale\r\n\n")
      << "the name is one argument; SelectedProject is not emptied before the second start";
  EXPECT_EQ(run_.settings.ApplicationName, "fresh");
  EXPECT_EQ(run_.ErrorFlag, 0);
}

TEST_F(ProfileChoice, AnswerYesThenWhatKestrelLeaves) {
  struct Case {
    const char* what;
    bool ini_before;
    std::string written;  // "-" for nothing
    Lines tail;
    bool ok;
  };
  // The Osprey double adds nothing, so "new" has no section, and what Kestrel leaves decides the
  // outcome. An emptied name finds nothing. An unchanged file keeps "web". With no file, "new"
  // stays and has no serverpath. A name such as "ghost" with no section is used without asking
  // again.
  const Case cases[] = {
      {"cancelled", true, "SelectedProject = \\r\\n", {"No profile found"}, false},
      {"close box keeps the earlier name", true, "-", {"Setting ServerPath to: '" + www_ + "'", "Setting ServerAddress to: ''"}, true},
      {"close box without file keeps the source's name", false, "-", {"ServerPath is not set"}, false},
      {"a name without profile is not asked again", true, "SelectedProject = ghost\\r\\n", {"ServerPath is not set"}, false},
  };
  for (const Case& c : cases) {
    fs::remove(KestrelIni());
    if (c.ini_before) Write(KestrelIni(), "SelectedProject = web\r\n");
    SetProfiles("[profile:web]\nserverpath=" + www_ + "\n");
    Double("Osprey", "");
    Kestrel(c.written, c.written != "-");
    // The answer is written again on each pass because the previous pass consumed it.
    Answer("y\n");
    tavlen::Run run;
    Lines lines;
    run.AppDataPath = appdata_;
    run.ProfileIniPath = run_.ProfileIniPath;
    run.print = [&](const std::string& line) { lines.push_back(line); };
    run.settings.ProfileName = "new";
    EXPECT_EQ(ChooseProfile(run), c.ok) << c.what;
    Lines expected{"ProfileName: 'new'"};
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(lines, expected) << c.what;
    EXPECT_EQ(run.ErrorFlag, c.ok ? 0 : 1) << c.what;
  }
}

TEST(AskYesNo, ConsoleAnswers) {
  EnvGuard display("DISPLAY");
  unsetenv("DISPLAY");
  // The expected rules: "y" or "yes" in any case, with surrounding blanks or a CR, and even
  // without a final line end, counts as yes. Anything else, including empty input and "yess",
  // counts as no.
  const std::pair<std::string, bool> cases[] = {
      {"y\n", true},    {"yes\n", true}, {"Y\r\n", true}, {" YES \n", true}, {"yes", true},
      {"n\n", false},   {"no\n", false}, {"\n", false},   {"", false},       {"yess\n", false},
      {"ja\n", false},
  };
  // The process id keeps the file name apart from that of any other test process running at the
  // same time.
  std::string path = (fs::temp_directory_path() / ("tavlen_answer_" + std::to_string(getpid()))).string();
  for (const auto& [text, yes] : cases) {
    Write(path, text);
    ASSERT_NE(std::freopen(path.c_str(), "r", stdin), nullptr);
    EXPECT_EQ(platform::AskYesNo("Tavlen", "Create?"), yes) << text;
  }
  std::freopen("/dev/null", "r", stdin);
  fs::remove(path);
}

// An X server of its own for the dialog; skipped where Xvfb or xdotool is missing.
class XServer {
 public:
  XServer() {
    // The test is skipped, with display_ left empty, if either tool is missing or any later step
    // fails.
    if (std::system("command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    std::string fd = std::to_string(fds[1]);
    // "-displayfd" makes Xvfb write the display number it chose, followed by a line end, to the
    // write end of the pipe.
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-nolisten", "tcp", "-screen", "0", "640x480x24"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    bool started = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its own write end first, so the read below reaches end of file if Xvfb
    // dies before writing.
    close(fds[1]);
    std::string number;
    char c;
    while (started && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    // For example, when the digits "1" and "2" are read, the display becomes ":12".
    if (!number.empty()) display_ = ":" + number;
  }
  ~XServer() {
    if (pid_ > 0) {
      // The server is stopped and reaped so that no process outlives the test.
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// In a child process (FLTK and X keep their state to the process end): the dialog is asked
// while xdotool waits for its window and presses key; the exit code carries the answer.
void AskWithKey(const std::string& display, const std::string& key) {
  setenv("DISPLAY", display.c_str(), 1);
  alarm(60);  // a key that never reaches the dialog fails the test instead of hanging it
  std::thread presser([key] {
    // Without a window manager the dialog may not have the focus yet: give it, press, and try
    // again until the answer ends this process. Each try is bounded: one begun as the dialog
    // closes would wait for its window forever, outlive this process and keep the test's
    // pipe open.
    std::string command = "timeout 5 xdotool search --sync --onlyvisible --name '^Tavlen$' windowfocus --sync key " +
                          key + " >/dev/null 2>&1";
    // There are at most 50 tries, each bounded to 5 s by timeout and followed by a 0.5 s pause,
    // before giving up.
    for (int i = 0; i < 50; ++i) {
      std::system(command.c_str());
      usleep(500 * 1000);
    }
    // Exit code 3 marks that no key press ever reached the dialog, and is distinct from the
    // answers 1 and 0.
    _exit(3);
  });
  presser.detach();
  bool yes = platform::AskYesNo("Tavlen", "Profile 'web' doesn't exists. Create a new one?");
  // _exit ends the child immediately while the detached presser thread is still running. The exit
  // code is 1 for yes and 0 for no.
  _exit(yes ? 1 : 0);
}

TEST(AskYesNoDeathTest, DialogWithADisplay) {
  XServer x;
  if (x.display().empty()) GTEST_SKIP() << "no Xvfb or xdotool";
  // Return is expected to choose Yes and Escape to choose No.
  EXPECT_EXIT(AskWithKey(x.display(), "Return"), ::testing::ExitedWithCode(1), "") << "Return answers Yes";
  EXPECT_EXIT(AskWithKey(x.display(), "Escape"), ::testing::ExitedWithCode(0), "") << "Escape answers No";
}

TEST(AskYesNoDeathTest, UnreachableDisplayFallsBackToTheConsole) {
  EXPECT_EXIT(
      {
        setenv("DISPLAY", ":4711", 1);
        std::string path = (fs::temp_directory_path() / ("tavlen_answer_x_" + std::to_string(getpid()))).string();
        Write(path, "yes\n");
        if (!std::freopen(path.c_str(), "r", stdin)) _exit(3);
        bool yes = platform::AskYesNo("Tavlen", "Create?");
        fs::remove(path);
        _exit(yes ? 1 : 0);
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace tavlen
