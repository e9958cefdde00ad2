/*
 * Tests LoadTextFile and SaveTextFile on real files in a fresh folder under /tmp for each test.
 * The load cases show how the leading bytes decide decoding: after a UTF-8 mark or a little-endian
 * UTF-16 mark, text is narrowed to single bytes, with ? for anything above 255. Other marks and
 * plain text are taken byte for byte, and reading stops at the first zero byte or zero code unit.
 * Missing, empty and unreadable paths, and folders, load as empty text, while saving writes the
 * exact bytes and replaces earlier content.
 */
#include "converter/textfile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using tavlen::LoadTextFile;
using tavlen::SaveTextFile;

namespace {

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tavlen-textfile-XXXXXX";
    root_ = std::string(mkdtemp(tmpl)) + "/";
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string Write(const std::string& name, const std::string& bytes) {
    // Binary mode, so CR and zero bytes reach the file unchanged.
    std::ofstream(root_ + name, std::ios::binary) << bytes;
    return root_ + name;
  }
  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string root_;
};

TEST_F(TextFileTest, ByteOrderMarksAndZeroBytes) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string bytes, text;
  };
  // A surrogate pair gives a single ?, and the four-byte mark case is empty because the first code
  // unit after FF FE is zero.
  const Case cases[] = {
      {"plain", "If a\r\nEndIf"s, "If a\r\nEndIf"s},
      {"latin-1 kept", "\xE9\xFF"s, "\xE9\xFF"s},
      {"utf-8 narrowed", "\xEF\xBB\xBF\xC3\xA9"s, "\xE9"s},
      {"utf-8 above 255", "\xEF\xBB\xBF" "a\xE2\x82\xAC" "b"s, "a?b"s},
      {"utf-16 le", "\xFF\xFE\xE9\x00"s, "\xE9"s},
      {"utf-16 le above 255 and pair", "\xFF\xFE" "a\x00\xAC\x20\x3D\xD8\x00\xDE" "b\x00"s, "a??b"s},
      {"utf-16 le stops at zero", "\xFF\xFE" "a\x00\x00\x00" "b\x00"s, "a"s},
      {"utf-16 le mark of utf-32 le", "\xFF\xFE\x00\x00" "a\x00"s, ""s},
      {"utf-16 be taken as bytes", "\xFE\xFF\x41\x42"s, "AB"s},
      {"utf-32 be taken as bytes", "\x00\x00\xFE\xFF" "ab"s, "ab"s},
      {"stops at first zero", "ab\0cd"s, "ab"s},
      {"only a mark", "\xEF\xBB\xBF"s, ""s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LoadTextFile(Write("f", c.bytes)), c.text);
  }
}

TEST_F(TextFileTest, MissingFolderEmptyAndUnreadableGiveEmptyText) {
  EXPECT_EQ(LoadTextFile(root_ + "none"), "");
  EXPECT_EQ(LoadTextFile(root_), "");
  EXPECT_EQ(LoadTextFile(Write("empty", "")), "");
  std::string locked = Write("locked", "secret");
  fs::permissions(locked, fs::perms::none);
  if (Read(locked).empty()) {  // as root every file stays readable
    EXPECT_EQ(LoadTextFile(locked), "");
  }
}

TEST_F(TextFileTest, SaveWritesExactBytesAndReplaces) {
  std::string path = root_ + "out.js";
  SaveTextFile("a\r\nb\n\xE9", path);
  EXPECT_EQ(Read(path), "a\r\nb\n\xE9");
  // Saving empty text keeps the file but cuts it to zero bytes.
  SaveTextFile("", path);
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(fs::file_size(path), 0u);
  SaveTextFile("x", root_ + "no/such/folder/f");  // silently nothing
  // No folders along the missing path are created.
  EXPECT_FALSE(fs::exists(root_ + "no"));
}

}  // namespace
