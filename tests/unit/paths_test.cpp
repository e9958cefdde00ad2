/*
 * Tests the path helpers against real folders and files: each PathsTest gets a fresh folder under
 * /tmp, and the fixture saves XDG_CONFIG_HOME, HOME, TMPDIR and the current folder before the test
 * and restores them afterwards. Tests set those variables to steer where the app data folder,
 * program path and profile file end up, then check what exists on disk. Tests about the program
 * folder point TMPDIR at the executable's folder, so the current folder they choose is taken as
 * the program folder.
 */
#include "common/paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/platform.h"

namespace fs = std::filesystem;
using tavlen::GetAppDataPath;
using tavlen::GetProgramPath;
using tavlen::MoveProfileFileToUserFolder;
using tavlen::ScanDirectory;

namespace {

// A fresh folder per test, with the environment and current folder restored afterwards.
class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tavlen-paths-XXXXXX";
    // mkdtemp fills in the XXXXXX of tmpl and returns that buffer; the trailing "/" lets tests
    // append names directly.
    root_ = mkdtemp(tmpl);
    root_ += "/";
    old_cwd_ = fs::current_path();
    // Saving before any test changes them lets TearDown restore each one, unsetting a variable
    // that was absent at the start.
    Save("XDG_CONFIG_HOME");
    Save("HOME");
    Save("TMPDIR");
  }
  void TearDown() override {
    // The old current folder is restored before remove_all, so the process is not left inside the
    // folder being deleted.
    fs::current_path(old_cwd_);
    for (auto& [name, value] : saved_) {
      if (value.second) setenv(name.c_str(), value.first.c_str(), 1);
      else unsetenv(name.c_str());
    }
    fs::remove_all(root_);
  }
  void Save(const std::string& name) {
    const char* v = getenv(name.c_str());
    // The bool records whether the variable existed, since an empty text alone cannot tell unset
    // from set-to-empty.
    saved_[name] = {v ? v : "", v != nullptr};
  }
  static void Write(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Makes the program folder the current folder: a program in the temporary folder uses it.
  void UseCurrentFolderAsProgramFolder(const std::string& folder) {
    // With TMPDIR equal to the executable's folder, the program counts as running from the
    // temporary folder, so GetProgramPath uses the current folder set next.
    std::string exe_folder = fs::path(platform::ProgramFileName()).parent_path().string();
    setenv("TMPDIR", exe_folder.c_str(), 1);
    fs::current_path(folder);
  }

  std::string root_;
  fs::path old_cwd_;
  std::map<std::string, std::pair<std::string, bool>> saved_;
};

TEST_F(PathsTest, AppDataPathCreatesBothLevels) {
  setenv("XDG_CONFIG_HOME", (root_ + "config").c_str(), 1);
  std::string path = GetAppDataPath("varnekstudio", "Tavlen");
  EXPECT_EQ(path, root_ + "config/varnekstudio/Tavlen/");
  // The test takes -2 as the sign that the path now exists as a folder.
  EXPECT_EQ(platform::FileSize(path), -2);
  // A second call finds them and gives the same path.
  EXPECT_EQ(GetAppDataPath("varnekstudio", "Tavlen"), path);
}

TEST_F(PathsTest, AppDataPathFallsBackToHomeConfig) {
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", (root_ + "home").c_str(), 1);
  EXPECT_EQ(GetAppDataPath("varnekstudio", "Tavlen"), root_ + "home/.config/varnekstudio/Tavlen/");
  EXPECT_EQ(platform::FileSize(root_ + "home/.config/varnekstudio/Tavlen/"), -2);
}

TEST_F(PathsTest, AppDataPathWithoutAnyUserFolderCreatesNothing) {
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("HOME");
  fs::current_path(root_);
  std::string path = GetAppDataPath("varnekstudio", "Tavlen");
  // With neither variable set, the returned path must not be a folder, and nothing is created
  // under the current folder.
  EXPECT_NE(platform::FileSize(path), -2);
  EXPECT_FALSE(fs::exists(root_ + "varnekstudio"));
}

TEST_F(PathsTest, ProgramPathIsTheExecutablesFolder) {
  std::string exe = platform::ProgramFileName();
  setenv("TMPDIR", root_.c_str(), 1);
  // rfind('/') + 1 keeps the trailing slash, e.g. "/opt/bin/tavlen" gives "/opt/bin/"; TMPDIR
  // points at root_, so the executable is not in the temporary folder.
  EXPECT_EQ(GetProgramPath(), exe.substr(0, exe.rfind('/') + 1));
}

TEST_F(PathsTest, ProgramInTheTemporaryFolderUsesTheCurrentFolder) {
  fs::create_directories(root_ + "work");
  UseCurrentFolderAsProgramFolder(root_ + "work");
  EXPECT_EQ(GetProgramPath(), root_ + "work/");
}

TEST_F(PathsTest, ScanDirectoryListsFilesDepthFirstWithFullPaths) {
  Write(root_ + "sys/a.js", "a");
  Write(root_ + "sys/CGI/cgitemplate.pb", "t");
  Write(root_ + "sys/CGI/deep/x.txt", "x");
  Write(root_ + "sys/.hidden", "h");
  fs::create_directories(root_ + "sys/empty");

  std::vector<std::string> with_slash = {"kept"};
  ScanDirectory(root_ + "sys/", with_slash);
  std::vector<std::string> without_slash;
  ScanDirectory(root_ + "sys", without_slash);

  EXPECT_EQ(with_slash.front(), "kept");  // the list is appended to, not cleared
  with_slash.erase(with_slash.begin());
  // A trailing slash on the folder makes no difference to the list or its order.
  EXPECT_EQ(with_slash, without_slash);
  std::vector<std::string> sorted = without_slash;
  // Only the sorted copy is compared, since the order of siblings is not fixed; the hidden file is
  // listed and the empty folder adds nothing.
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{root_ + "sys/.hidden", root_ + "sys/CGI/cgitemplate.pb",
                                              root_ + "sys/CGI/deep/x.txt", root_ + "sys/a.js"}));
  // A subfolder's files stay together: nothing else comes between the two CGI files.
  auto tpl = std::find(without_slash.begin(), without_slash.end(), root_ + "sys/CGI/cgitemplate.pb");
  auto deep = std::find(without_slash.begin(), without_slash.end(), root_ + "sys/CGI/deep/x.txt");
  // A distance of 1 means the two files are neighbours in the depth-first order.
  EXPECT_EQ(std::abs(tpl - deep), 1);
}

TEST_F(PathsTest, ScanDirectoryOfAMissingFolderAddsNothing) {
  std::vector<std::string> files;
  ScanDirectory(root_ + "nothing", files);
  EXPECT_TRUE(files.empty());
}

TEST_F(PathsTest, ProfileFileMovesOnlyWhenNonEmptyAndNoUserFile) {
  struct Case {
    const char* name;
    std::string program_file;  // "-" = none
    std::string user_file;     // "-" = none
    std::string program_after, user_after;
  };
  const Case cases[] = {
      {"moves", "[profile:a]\r\n", "-", "-", "[profile:a]\r\n"},
      {"user file wins", "[profile:a]\r\n", "old", "[profile:a]\r\n", "old"},
      {"empty file stays", "", "-", "", "-"},
      {"nothing to move", "-", "-", "-", "-"},
  };
  for (const Case& c : cases) {
    // Each case works in its own folder under root_, so files from one case cannot affect another.
    SCOPED_TRACE(c.name);
    std::string prog = root_ + c.name + "/prog/";
    std::string user = root_ + c.name + "/user/";
    fs::create_directories(prog);
    fs::create_directories(user);
    if (c.program_file != "-") Write(prog + "Tavlen.ini", c.program_file);
    if (c.user_file != "-") Write(user + "Tavlen.ini", c.user_file);
    UseCurrentFolderAsProgramFolder(prog);
    MoveProfileFileToUserFolder(user + "Tavlen.ini");
    auto content = [](const std::string& p) -> std::string {
      // A missing file reads as "-", the same marker the table uses for no file.
      if (!fs::exists(p)) return "-";
      std::ifstream in(p, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(content(prog + "Tavlen.ini"), c.program_after);
    EXPECT_EQ(content(user + "Tavlen.ini"), c.user_after);
  }
}

}  // namespace
