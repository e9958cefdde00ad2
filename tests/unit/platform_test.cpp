#include "platform/platform.h"

#include "source_editor_double.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

std::string MakeTempRoot() {
  char tmpl[] = "/tmp/tavlen-platform-XXXXXX";
  return std::string(mkdtemp(tmpl)) + "/";
}

void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(PlatformFiles, FileSizeTellsMissingFolderAndSize) {
  std::string root = MakeTempRoot();
  Write(root + "empty", "");
  Write(root + "three", "abc");
  EXPECT_EQ(platform::FileSize(root + "none"), -1);
  EXPECT_EQ(platform::FileSize(root), -2);
  EXPECT_EQ(platform::FileSize(root + "empty"), 0);
  EXPECT_EQ(platform::FileSize(root + "three"), 3);
  EXPECT_EQ(platform::FileSize(""), -1);
  fs::remove_all(root);
}

TEST(PlatformFiles, RenameNeverReplacesAnExistingTarget) {
  std::string root = MakeTempRoot();
  Write(root + "a", "A");
  Write(root + "b", "B");
  EXPECT_FALSE(platform::RenameFile(root + "a", root + "b"));
  EXPECT_EQ(platform::FileSize(root + "a"), 1);
  EXPECT_FALSE(platform::RenameFile(root + "missing", root + "c"));
  EXPECT_TRUE(platform::RenameFile(root + "a", root + "c"));
  EXPECT_EQ(platform::FileSize(root + "a"), -1);
  EXPECT_EQ(platform::FileSize(root + "c"), 1);
  fs::remove_all(root);
}

TEST(PlatformFiles, TempFolderIsResolvedAndEndsWithSeparator) {
  std::string root = MakeTempRoot();
  fs::create_directories(root + "real");
  fs::create_directory_symlink(root + "real", root + "link");
  const char* old = getenv("TMPDIR");
  std::string saved = old ? old : "";
  setenv("TMPDIR", (root + "link").c_str(), 1);
  EXPECT_EQ(platform::TempFolder(), root + "real/");
  unsetenv("TMPDIR");
  EXPECT_EQ(platform::TempFolder(), "/tmp/");
  if (old) setenv("TMPDIR", saved.c_str(), 1);
  fs::remove_all(root);
}

TEST(PlatformProcess, OutputLinesEndAtCrLfOrCrLfAndSurviveTheProgramsEnd) {
  auto p = platform::RunProgramWithOutput("/bin/sh", {"-c", "printf 'a\\r\\nb\\rc\\n\\nd'; exit 3"}, "");
  ASSERT_NE(p, nullptr);
  std::vector<std::string> lines;
  while (p->IsRunning())
    if (p->AvailableOutput()) lines.push_back(p->ReadLine());
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "", "d"}));
  EXPECT_EQ(p->ExitCode(), 3);
}

TEST(PlatformProcess, LinesWrittenBeforeAnEarlyEndAreAllRead) {
  auto p = platform::RunProgramWithOutput("/bin/sh", {"-c", "echo one; echo two"}, "");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->ExitCode(), 0);  // the program has ended before anything was read
  std::vector<std::string> lines;
  while (p->IsRunning())
    if (p->AvailableOutput()) lines.push_back(p->ReadLine());
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
}

TEST(PlatformProcess, ParametersArePassedAsTheyAreWithoutAShell) {
  std::string root = MakeTempRoot();
  auto p = platform::RunProgramWithOutput("/bin/sh", {"-c", "pwd; printf '%s\\n' \"$1\"", "sh", "a \"b\" $HOME;"}, root);
  ASSERT_NE(p, nullptr);
  std::vector<std::string> lines;
  while (p->IsRunning())
    if (p->AvailableOutput()) lines.push_back(p->ReadLine());
  EXPECT_EQ(lines, (std::vector<std::string>{fs::canonical(root).string(), "a \"b\" $HOME;"}));
  fs::remove_all(root);
}

TEST(PlatformProcess, StartFailureAndWaitedExitCode) {
  EXPECT_EQ(platform::RunProgramWithOutput("/nonexistent/prog", {}, ""), nullptr);
  EXPECT_FALSE(platform::RunProgram("/nonexistent/prog", {}, "", true));
  int code = -5;
  EXPECT_TRUE(platform::RunProgram("/bin/sh", {"-c", "exit 7"}, "", true, &code));
  EXPECT_EQ(code, 7);
}

TEST(PlatformEditor, RequestLineAndNumericAnswer) {
  std::string root = MakeTempRoot();
  setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
  std::string seen;
  {
    FakeEditor editor(root, "4711", [&](const std::string& line) {
      seen = line;
      return std::string("42\n");
    });
    long result = 0;
    EXPECT_TRUE(platform::SendEditorMessage("4711", 2007, 5, 0, &result, 2000));
    EXPECT_EQ(seen, "2007 5 0");
    EXPECT_EQ(result, 42);
    EXPECT_FALSE(platform::SendEditorMessage("4712", 2006, 0, 0, &result, 2000));  // no endpoint
  }
  unsetenv("XDG_RUNTIME_DIR");
  fs::remove_all(root);
}

TEST(PlatformEditor, GarbageOrSilenceIsNoAnswer) {
  std::string root = MakeTempRoot();
  setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
  for (std::string reply : {"abc\n", "12x\n", "\n", "<silent>"}) {
    SCOPED_TRACE(reply);
    FakeEditor editor(root, "9", [&](const std::string&) { return reply; });
    long result = 0;
    EXPECT_FALSE(platform::SendEditorMessage("9", 2006, 0, 0, &result, 300));
  }
  unsetenv("XDG_RUNTIME_DIR");
  fs::remove_all(root);
}

}  // namespace

namespace {

// Large blocks work before and after the allocator is told to keep freed memory, and each
// goes back the way it came. In a child process: the setting holds for the whole process.
TEST(PlatformMemory, LargeBlocksAcrossKeepFreedMemory) {
  EXPECT_EXIT(
      {
        auto use = [](void* block) {
          if (!block) std::exit(1);
          auto* bytes = static_cast<unsigned char*>(block);
          for (size_t i = 0; i < platform::kLargeBlock; i += 4096) bytes[i] = 1;
        };
        void* before = platform::AllocateLargeBlock(platform::kLargeBlock);
        use(before);
        platform::KeepFreedMemory();
        void* after = platform::AllocateLargeBlock(platform::kLargeBlock);
        use(after);
        platform::FreeLargeBlock(before, platform::kLargeBlock);
        platform::FreeLargeBlock(after, platform::kLargeBlock);
        void* again = platform::AllocateLargeBlock(platform::kLargeBlock);
        use(again);
        platform::FreeLargeBlock(again, platform::kLargeBlock);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
