// Files replaced whole or not at all: the platform's ReplaceFileContents and the two writers
// that store through it (generated text files and INI files).
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "common/ini.h"
#include "converter/textfile.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

// While it lives, no file of this process may grow beyond limit bytes: a write past it is cut
// short and the next one fails (EFBIG), as on a full disk, instead of the signal ending the test.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    handler_ = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved_;
    small.rlim_cur = limit;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, handler_);
  }

 private:
  struct rlimit saved_;
  sighandler_t handler_;
};

// Runs body where file permissions bind: in a child process as the user nobody when the tests
// run as root, else here. body's result, or -1 when the child could not become that user.
int AsPlainUser(const std::function<int()>& body) {
  if (geteuid() != 0) return body();
  pid_t pid = fork();
  if (pid == 0) _exit(setgid(65534) == 0 && setuid(65534) == 0 ? body() : 255);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
}

class ReplaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tavlen-replace-XXXXXX";
    root_ = std::string(mkdtemp(tmpl)) + "/";
    saved_umask_ = umask(027);
  }
  void TearDown() override {
    umask(saved_umask_);
    fs::remove_all(root_);
  }
  std::string Write(const std::string& name, const std::string& bytes, mode_t mode) {
    std::ofstream(root_ + name, std::ios::binary) << bytes;
    chmod((root_ + name).c_str(), mode);
    return root_ + name;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static mode_t Mode(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  // The names in a folder, sorted: shows any temporary file left behind.
  std::vector<std::string> Entries(const std::string& folder = "") const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root_ + folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  using Names = std::vector<std::string>;
  std::string root_;
  mode_t saved_umask_ = 0;
};

TEST_F(ReplaceFileTest, WritesNewAndExistingFilesWholeLeavingNothingElse) {
  using namespace std::string_literals;
  std::string path = root_ + "app.js";
  ASSERT_TRUE(platform::ReplaceFileContents(path, "a\r\nb\0c\xE9"s));
  EXPECT_EQ(Read(path), "a\r\nb\0c\xE9"s);
  EXPECT_EQ(Mode(path), 0640u) << "a new file gets 0666 less the umask";

  chmod(path.c_str(), 0604);
  const std::string big(3 << 20, 'x');
  for (const std::string& bytes : {big, std::string("\r\n"), std::string()}) {
    ASSERT_TRUE(platform::ReplaceFileContents(path, bytes)) << bytes.size();
    EXPECT_EQ(Read(path), bytes);
    EXPECT_EQ(Mode(path), 0604u) << "an existing file keeps its bits";
    EXPECT_EQ(Entries(), Names{"app.js"});
  }
}

TEST_F(ReplaceFileTest, AWriteThatFailsMidwayLeavesTheOldFileAsItWas) {
  std::string old = Write("Kestrel.ini", "SelectedProject = web\r\n", 0604);
  {
    FileSizeLimit limit(4096);
    EXPECT_FALSE(platform::ReplaceFileContents(old, std::string(10000, 'x')));
    EXPECT_FALSE(platform::ReplaceFileContents(root_ + "new.js", std::string(10000, 'x')));
  }
  EXPECT_EQ(Read(old), "SelectedProject = web\r\n");
  EXPECT_EQ(Mode(old), 0604u);
  EXPECT_EQ(Entries(), Names{"Kestrel.ini"}) << "no temporary file and no half new file";
}

TEST_F(ReplaceFileTest, FoldersOtherEntriesAndMissingFoldersAreNeverWritten) {
  fs::create_directory(root_ + "dir");
  Write("dir/inside", "kept", 0644);
  ASSERT_EQ(mkfifo((root_ + "pipe").c_str(), 0644), 0);
  for (const char* name : {"dir", "dir/", "pipe", "missing/f", "dir/inside/f"}) {
    EXPECT_FALSE(platform::ReplaceFileContents(root_ + name, "x")) << name;
  }
  EXPECT_TRUE(fs::is_directory(root_ + "dir"));
  EXPECT_EQ(Read(root_ + "dir/inside"), "kept");
  EXPECT_EQ(Entries("dir"), Names{"inside"});
  EXPECT_TRUE(fs::is_fifo(root_ + "pipe"));
  EXPECT_EQ(Entries(), (Names{"dir", "pipe"}));
}

TEST_F(ReplaceFileTest, FilesAndFoldersThatMayNotBeWrittenAreLeftAlone) {
  chmod(root_.c_str(), 0777);
  std::string locked = Write("locked.js", "kept", 0444);
  std::string open = Write("open.js", "old", 0666);
  fs::create_directory(root_ + "closed");
  // A writable file of an earlier run in a folder that takes no new file: written in place,
  // as the copies of a deployment beside it are.
  std::string earlier = Write("closed/app.js", "old run", 0666);
  chmod((root_ + "closed").c_str(), 0555);
  int replaced = AsPlainUser([&] {
    return (platform::ReplaceFileContents(locked, "lost") ? 1 : 0) | (platform::ReplaceFileContents(open, "new") ? 2 : 0) |
           (platform::ReplaceFileContents(root_ + "closed/index.html", "x") ? 4 : 0) |
           (platform::ReplaceFileContents(earlier, "this run") ? 8 : 0);
  });
  EXPECT_EQ(replaced, 2 | 8) << "only the writable files";
  EXPECT_EQ(Read(locked), "kept");
  EXPECT_EQ(Read(open), "new");
  EXPECT_EQ(Mode(open), 0666u);
  EXPECT_EQ(Read(earlier), "this run");
  EXPECT_EQ(Mode(earlier), 0666u);
  EXPECT_EQ(Entries(), (Names{"closed", "locked.js", "open.js"}));
  EXPECT_EQ(Entries("closed"), Names{"app.js"});
}

TEST_F(ReplaceFileTest, ALinkIsFollowedAndStaysALink) {
  fs::create_directory(root_ + "real");
  Write("real/f", "old", 0604);
  fs::create_symlink("real/f", root_ + "link");
  fs::create_symlink("real/g", root_ + "dangling");
  ASSERT_TRUE(platform::ReplaceFileContents(root_ + "link", "new"));
  ASSERT_TRUE(platform::ReplaceFileContents(root_ + "dangling", "made"));
  EXPECT_TRUE(fs::is_symlink(root_ + "link"));
  EXPECT_TRUE(fs::is_symlink(root_ + "dangling"));
  EXPECT_EQ(Read(root_ + "real/f"), "new");
  EXPECT_EQ(Mode(root_ + "real/f"), 0604u);
  EXPECT_EQ(Read(root_ + "real/g"), "made");
  EXPECT_EQ(Entries("real"), (Names{"f", "g"}));
  EXPECT_EQ(Entries(), (Names{"dangling", "link", "real"}));
}

TEST_F(ReplaceFileTest, GeneratedFilesAndIniFilesSurviveAFailedWrite) {
  std::string js = Write("app.js", "var old;\r\n", 0644);
  std::string ini_path = Write("Kestrel.ini", "; mine\r\nSelectedProject = web\r\n", 0600);
  tavlen::IniFile ini;
  ASSERT_TRUE(ini.Open(ini_path));
  ini.WriteKey("SelectedProject", std::string(10000, 'p'));
  {
    FileSizeLimit limit(4096);
    tavlen::SaveTextFile(std::string(10000, 'x'), js);
    EXPECT_FALSE(ini.Close());
  }
  EXPECT_EQ(Read(js), "var old;\r\n");
  EXPECT_EQ(Read(ini_path), "; mine\r\nSelectedProject = web\r\n");
  EXPECT_EQ(Entries(), (Names{"Kestrel.ini", "app.js"}));

  ASSERT_TRUE(ini.Open(ini_path));
  ini.WriteKey("SelectedProject", "x");
  EXPECT_TRUE(ini.Close());
  EXPECT_EQ(Read(ini_path), "; mine\r\nSelectedProject = x\r\n");
  EXPECT_EQ(Mode(ini_path), 0600u);
  EXPECT_EQ(Entries(), (Names{"Kestrel.ini", "app.js"}));
}

}  // namespace
