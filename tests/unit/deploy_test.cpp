/*
 * Tests the deploy step inside a throwaway temporary folder. Each fixture builds runtime, source
 * and output folders, puts an xdg-open double first on PATH that writes the address it is given
 * into a file, and fills a Run with these paths and settings. Each test then calls Deploy and
 * checks the console lines, the copied and written files, and what was opened. SetUp changes PATH
 * and TearDown restores it. StaysInsideFolder is checked on its own against a table of names.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "converter/deploy.h"

namespace tavlen {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// A missing file makes the stream fail, so both iterators are at the end and the result is an
// empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Parent folders are created first so nested output names can be written; the stream is a
// temporary, so the file is closed by the end of the statement.
void Write(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Waits up to two seconds for a file written by a program that is not waited for.
std::string WaitFor(const std::string& path) {
  // 200 polls of 10 ms give the two-second limit; any byte ends the wait, so a file that stays
  // empty looks the same as a timeout.
  for (int i = 0; i < 200 && Slurp(path).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return Slurp(path);
}

// The page holds four kinds of markers; the expected page in the first test shows each one
// replaced by a setting or by the script's name.
const char kPage[] =
    "<html><head><!-- #JQueryUiCss# -->\r\n<!-- #JQueryJs# --><!-- #JQueryUiJs# -->\r\n"
    "<script src=\"#application#\"></script></head><body><!-- #application# --></body></html>\r\n";

// A sandbox: a runtime folder, a source folder, an output folder, and an xdg-open double on
// PATH that records the address it was given.
class Deployment : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX and creates the folder; the trailing "/" lets names be appended
    // directly to root_.
    std::string templ = (fs::temp_directory_path() / "tavlen_deploy_XXXXXX").string();
    root_ = fs::canonical(mkdtemp(templ.data())).string() + "/";
    if (const char* p = std::getenv("PATH")) old_path_ = p;
    // printf '%s' adds no newline, so the recorded address can be compared exactly.
    Write(root_ + "bin/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + root_ + "opened.txt'\n");
    fs::permissions(root_ + "bin/xdg-open", fs::perms::owner_all);
    // Prepending bin puts the double ahead of any other xdg-open; old_path_ keeps the old value
    // for TearDown.
    setenv("PATH", (root_ + "bin:" + old_path_).c_str(), 1);

    Write(root_ + "system/index.html", kPage);
    Write(root_ + "system/js/framework.js", "var cString = {};\n");
    Write(root_ + "system/CGI/cgitemplate.pb", "; ### Tavlen ServerCode ###\n");
    fs::create_directories(root_ + "system/empty");
    // BinaryFiles names are read relative to this source's folder, src/deep/.
    Write(root_ + "src/deep/app.pb", "IncludeBinary\n");
    fs::create_directories(root_ + "www");

    run_.SystemPath = root_ + "system/";
    run_.SourceFile = root_ + "src/deep/app.pb";
    run_.SourceCode = "var a = 1;";
    Settings& s = run_.settings;
    s.ServerPath = root_ + "www/";
    s.ServerAddress = "file://" + root_ + "www/index.html";
    s.ApplicationName = "demo";
    s.JQueryUiCss = "<link ui>";
    s.JQueryJs = "<script jq>";
    s.JQueryUiJs = "<script ui>";
    run_.print = [this](const std::string& line) { lines_.push_back(line); };
  }
  void TearDown() override {
    setenv("PATH", old_path_.c_str(), 1);
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  std::string Out(const std::string& name) const { return root_ + "www/" + name; }

  std::string root_, old_path_;
  tavlen::Run run_;
  Lines lines_;
};

TEST_F(Deployment, CopiesWritesFillsAndOpens) {
  Write(Out("js/framework.js"), "old");
  Write(root_ + "src/deep/images/logo.png", "PNG");
  Write(root_ + "src/deep/data.bin", "BIN");
  Write(root_ + "src/deep/media/clips/intro.bin", "CLIP");
  // The third name uses backslashes and is still expected under media/clips/.
  run_.BinaryFiles = {"images/logo.png", "data.bin", "media\\clips\\intro.bin"};
  Deploy(run_);

  EXPECT_EQ(lines_, (Lines{"", "Copying...", "", "Ready :-)", ""}));
  EXPECT_EQ(Slurp(Out("js/framework.js")), "var cString = {};\n") << "replaced each run";
  EXPECT_EQ(Slurp(Out("CGI/cgitemplate.pb")), "; ### Tavlen ServerCode ###\n");
  EXPECT_EQ(Slurp(Out("images/logo.png")), "PNG") << "subfolder created for an IncludeBinary file";
  EXPECT_EQ(Slurp(Out("data.bin")), "BIN");
  EXPECT_EQ(Slurp(Out("media/clips/intro.bin")), "CLIP") << "a subfolder named with \\ as in a Windows source";
  EXPECT_FALSE(fs::exists(Out("empty"))) << "an empty runtime subfolder adds nothing";
  EXPECT_EQ(Slurp(Out("demo.js")), "$(function () {\t$(document).ready(function () { \nvar a = 1;\n }); });");
  EXPECT_EQ(Slurp(Out("index.html")),
            "<html><head><link ui>\r\n<script jq><script ui>\r\n"
            "<script src=\"demo.js\"></script></head><body><!-- demo.js --></body></html>\r\n");
  EXPECT_EQ(Slurp(root_ + "system/index.html"), kPage) << "the runtime folder's page stays as it is";
  EXPECT_EQ(run_.FrameworkFiles.size(), 3u);
  EXPECT_TRUE(fs::exists(run_.SourceFile)) << "a source named on the command line is never deleted";
  EXPECT_EQ(WaitFor(root_ + "opened.txt"), "file://" + root_ + "www/index.html");
}

TEST_F(Deployment, DoNotCopyStillWritesScriptAndPage) {
  // With DoNotCopy set, nothing from the runtime folder is copied and the "Copying..." line is not
  // printed.
  run_.settings.DoNotCopy = 1;
  Write(root_ + "src/deep/data.bin", "BIN");
  run_.BinaryFiles = {"data.bin"};
  Deploy(run_);
  EXPECT_EQ(lines_, (Lines{"", "Ready :-)", ""}));
  EXPECT_FALSE(fs::exists(Out("js")));
  EXPECT_FALSE(fs::exists(Out("data.bin")));
  EXPECT_TRUE(fs::exists(Out("demo.js")));
  ASSERT_TRUE(fs::exists(Out("index.html"))) << "an output folder without a page gets an empty one";
  EXPECT_EQ(fs::file_size(Out("index.html")), 0u);
}

TEST_F(Deployment, TemporarySourceIsDeleted) {
  Write(root_ + "tavlen_temp_1.pb", "Debug 1\r\n");
  // TempSourceFile is the same path as SourceFile, so Deploy removes the source it was given.
  run_.SourceFile = run_.TempSourceFile = root_ + "tavlen_temp_1.pb";
  Deploy(run_);
  EXPECT_FALSE(fs::exists(run_.TempSourceFile));
}

TEST_F(Deployment, AddressNamingAProgramIsStarted) {
  Write(root_ + "opener", "#!/bin/sh\necho x > '" + root_ + "started.txt'\n");
  fs::permissions(root_ + "opener", fs::perms::owner_all);
  // An address that names an executable file is started directly, and xdg-open never records
  // anything.
  run_.settings.ServerAddress = root_ + "opener";
  Deploy(run_);
  EXPECT_EQ(WaitFor(root_ + "started.txt"), "x\n");
  EXPECT_FALSE(fs::exists(root_ + "opened.txt"));
}

TEST_F(Deployment, IncludeBinaryNeverWritesOutsideTheOutputFolder) {
  Write(root_ + "src/x.txt", "X");
  Write(root_ + "src/deep/sub/y.txt", "Y");
  // "../x.txt" would resolve to root_ + "www/../x.txt", which is root_ + "x.txt", the path checked
  // below.
  run_.BinaryFiles = {"../x.txt", "sub/../../x.txt", root_ + "src/x.txt", "sub/./../sub/y.txt"};
  Deploy(run_);
  EXPECT_FALSE(fs::exists(root_ + "x.txt"));
  EXPECT_FALSE(fs::exists(Out(root_ + "src/x.txt"))) << "an absolute name is not copied";
  EXPECT_EQ(Slurp(Out("sub/y.txt")), "Y") << "a name that climbs back inside is fine";
}

TEST(StaysInsideFolder, Names) {
  // Empty names, names starting with "/" or "\", names with a drive letter, and names whose ".."
  // steps go above the start are rejected, whichever slash they use; "..data.bin" is an ordinary
  // name.
  const std::pair<const char*, bool> cases[] = {
      {"logo.png", true},        {"images/logo.png", true}, {"./a/b.png", true},     {"a/../b.png", true},
      {"a//b.png", true},        {"..data.bin", true},      {"a/..b/c", true},       {"", false},
      {"/etc/passwd", false},    {"\\server\\x", false},    {"C:\\x.png", false},    {"../x", false},
      {"a/../../x", false},      {"..\\x", false},          {"a\\..\\..\\x", false}, {"..", false},
  };
  for (const auto& [name, inside] : cases) EXPECT_EQ(StaysInsideFolder(name), inside) << name;
}

}  // namespace
}  // namespace tavlen
