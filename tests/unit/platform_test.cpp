/*
 * Runs the platform layer against a real POSIX system, in several areas: file sizes and renames in
 * throwaway folders under /tmp; the temporary folder read from TMPDIR; programs started through
 * /bin/sh and read line by line; numeric editor messages answered by a FakeEditor double under
 * XDG_RUNTIME_DIR; and large memory blocks. Tests that change process-wide state either restore
 * the environment variables they touch or run in a child through EXPECT_EXIT. Every output test
 * polls IsRunning, then AvailableOutput, before each ReadLine, and the tests expect lines to stay
 * readable after the program has ended.
 */
#include "platform/platform.h"

#include "source_editor_double.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// mkdtemp fills in the six X's in place, so the template must be a writable array. The trailing
// "/" lets callers append file names directly.
std::string MakeTempRoot() {
  char tmpl[] = "/tmp/tavlen-platform-XXXXXX";
  return std::string(mkdtemp(tmpl)) + "/";
}

void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(PlatformFiles, FileSizeTellsMissingFolderAndSize) {
  std::string root = MakeTempRoot();
  Write(root + "empty", "");
  Write(root + "three", "abc");
  // A missing file and an empty path both give -1, a folder gives -2, and an existing file gives
  // its byte count, which is 0 for an empty one.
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
  // Renaming onto the existing "b" must fail and leave "a" in place, which the size of 1 confirms.
  // A missing source fails as well, and only a free target name succeeds.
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
  // The old value is copied, because a later setenv may invalidate the pointer that getenv
  // returned.
  std::string saved = old ? old : "";
  setenv("TMPDIR", (root + "link").c_str(), 1);
  // TMPDIR names a symbolic link, and the expected result is the real folder behind it, with "/"
  // appended. With TMPDIR unset, the fallback is "/tmp/".
  EXPECT_EQ(platform::TempFolder(), root + "real/");
  unsetenv("TMPDIR");
  EXPECT_EQ(platform::TempFolder(), "/tmp/");
  // The original TMPDIR is put back only if it existed; otherwise the variable stays unset as left
  // above.
  if (old) setenv("TMPDIR", saved.c_str(), 1);
  fs::remove_all(root);
}

TEST(PlatformProcess, OutputLinesEndAtCrLfOrCrLfAndSurviveTheProgramsEnd) {
  // printf emits "a\r\n", "b\r", "c\n", "\n", "d" and then exits with 3. Each of CR LF, CR and LF
  // ends exactly one line, the empty line between two LFs is kept, and the final "d" is still
  // returned although it has no line end.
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
  // ExitCode is asked before any reading, so the program is known to have finished. The loop below
  // expects IsRunning to keep reporting true until both buffered lines have been read.
  EXPECT_EQ(p->ExitCode(), 0);  // the program has ended before anything was read
  std::vector<std::string> lines;
  while (p->IsRunning())
    if (p->AvailableOutput()) lines.push_back(p->ReadLine());
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
}

TEST(PlatformProcess, OutputEndsWithTheProgramWhenAChildOfItHoldsThePipeOpen) {
  // The program leaves a child behind that keeps its standard output for 30 s; the lines end
  // when the program does, its last one without a line end included.
  auto p = platform::RunProgramWithOutput("/bin/sh", {"-c", "sleep 30 2>/dev/null </dev/null & echo one; printf two"}, "");
  ASSERT_NE(p, nullptr);
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::string> lines;
  while (p->IsRunning())
    if (p->AvailableOutput()) lines.push_back(p->ReadLine());
  // The bound of 10 s is far below the 30 s the left-behind child lives, so waiting for the pipe
  // would fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(p->ExitCode(), 0);
}

TEST(PlatformProcess, ParametersArePassedAsTheyAreWithoutAShell) {
  std::string root = MakeTempRoot();
  // Under sh -c, the word after the script becomes $0 ("sh") and the next one becomes $1. The
  // script prints its working folder and $1 untouched, which shows that quotes, $HOME and ";"
  // arrive unexpanded and that the last argument chooses the working folder.
  auto p = platform::RunProgramWithOutput("/bin/sh", {"-c", "pwd; printf '%s\\n' \"$1\"", "sh", "a \"b\" $HOME;"}, root);
  ASSERT_NE(p, nullptr);
  std::vector<std::string> lines;
  while (p->IsRunning())
    if (p->AvailableOutput()) lines.push_back(p->ReadLine());
  // The working folder is compared in canonical form so that a linked /tmp cannot make the two
  // paths differ.
  EXPECT_EQ(lines, (std::vector<std::string>{fs::canonical(root).string(), "a \"b\" $HOME;"}));
  fs::remove_all(root);
}

TEST(PlatformProcess, StartFailureAndWaitedExitCode) {
  // A program that cannot be started gives a null handle here and false from RunProgram. The code
  // is seeded with -5 so that an exit code that was never written would show.
  EXPECT_EQ(platform::RunProgramWithOutput("/nonexistent/prog", {}, ""), nullptr);
  EXPECT_FALSE(platform::RunProgram("/nonexistent/prog", {}, "", true));
  int code = -5;
  EXPECT_TRUE(platform::RunProgram("/bin/sh", {"-c", "exit 7"}, "", true, &code));
  EXPECT_EQ(code, 7);
}

TEST(PlatformEditor, RequestLineAndNumericAnswer) {
  std::string root = MakeTempRoot();
  // FakeEditor is given the same root that XDG_RUNTIME_DIR now names, which is where
  // SendEditorMessage is expected to reach it.
  setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
  std::string seen;
  {
    FakeEditor editor(root, "4711", [&](const std::string& line) {
      seen = line;
      return std::string("42\n");
    });
    long result = 0;
    // The three numbers arrive at the double as one space-separated line, "2007 5 0", and the
    // reply line "42\n" is read back as the result.
    EXPECT_TRUE(platform::SendEditorMessage("4711", 2007, 5, 0, &result, 2000));
    EXPECT_EQ(seen, "2007 5 0");
    EXPECT_EQ(result, 42);
    // Id 4712 has no double listening, so the call fails instead of reaching the one for 4711.
    EXPECT_FALSE(platform::SendEditorMessage("4712", 2006, 0, 0, &result, 2000));  // no endpoint
  }
  unsetenv("XDG_RUNTIME_DIR");
  fs::remove_all(root);
}

TEST(PlatformEditor, GarbageOrSilenceIsNoAnswer) {
  std::string root = MakeTempRoot();
  setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
  // A reply that is not a whole number, an empty line, and the "<silent>" entry must each make the
  // call fail.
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
  // The test runs in a child process, and exit code 1 marks a null block. use writes one byte
  // every 4096 bytes so that each page of the block is actually touched.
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

// Whether every whole page inside a large block is resident.
bool AllPagesPresent(void* block) {
  if (!block) return false;
  // start is rounded up to a page boundary and end is rounded down, so only whole pages inside the
  // block are checked. For example, with 4096-byte pages a block at 0x1010 is checked from 0x2000.
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + platform::kLargeBlock) & ~(page - 1);
  std::vector<unsigned char> resident((end - start) / page);
  // mincore fills one byte per page, and bit 0 of each byte is set when that page is resident.
  if (mincore(reinterpret_cast<void*>(start), end - start, resident.data()) != 0) return false;
  for (unsigned char r : resident)
    if (!(r & 1)) return false;
  return true;
}

// A block is handed out with its pages present, from a mapping of its own as from the heap, so
// that filling it costs no fault per page. In child processes: the heap setting holds for the
// whole process.
TEST(PlatformMemory, LargeBlocksArePresentWhenHandedOut) {
#ifndef MADV_POPULATE_WRITE
  GTEST_SKIP() << "no MADV_POPULATE_WRITE here";
#else
  // A one-page probe tests whether the running kernel accepts MADV_POPULATE_WRITE, since the macro
  // being defined at build time does not show that.
  void* probe = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(probe, MAP_FAILED);
  const bool supported = madvise(probe, 4096, MADV_POPULATE_WRITE) == 0;
  munmap(probe, 4096);
  if (!supported) GTEST_SKIP() << "this kernel cannot populate pages";
  // Both ways of handing out a block are checked: its own mapping, and the heap once
  // KeepFreedMemory has been called. Each runs in a fresh child, because the heap setting cannot
  // be undone.
  for (bool heap : {false, true}) {
    SCOPED_TRACE(heap ? "from the heap" : "mapped");
    EXPECT_EXIT(
        {
          if (heap) platform::KeepFreedMemory();
          void* block = platform::AllocateLargeBlock(platform::kLargeBlock);
          const bool present = AllPagesPresent(block);
          platform::FreeLargeBlock(block, platform::kLargeBlock);
          std::exit(present ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
#endif
}

}  // namespace
