// Counting occurrences of a text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/text.h"

namespace tavlen {
namespace {

TEST(CountString, CountsNonOverlappingOccurrences) {
  struct Case {
    std::string text, what;
    long count;
  } cases[] = {
      {"a\nb\n\nc", "\n", 3}, {"no line end", "\n", 0}, {"", "\n", 0},     {"abc", "", 0},
      {"aaaa", "aa", 2},      {"aaa", "aa", 1},         {"xAx", "a", 0},   {std::string("\0a\0", 3), std::string(1, '\0'), 2},
  };
  // An empty pattern counts 0, matches are taken left to right without overlap ("aaaa" gives 2,
  // "aaa" gives 1), case matters, and zero bytes count like any other byte.
  for (const Case& c : cases) EXPECT_EQ(CountString(c.text, c.what), c.count) << c.text << " / " << c.what;
}

// One character: every byte value, next to every other one and at any place, counts exactly.
TEST(CountString, CountsEveryByteValueAtEveryPlace) {
  std::string text;
  // 167 is odd, so each block of 256 values of i yields every byte once, and i/256 shifts the
  // order per block; the 773 bytes hold each value three or four times.
  for (int i = 0; i < 256 * 3 + 5; ++i) text.push_back(static_cast<char>((i * 167 + i / 256) & 0xFF));
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    // Starting at offsets 1 and 7 puts the same bytes at other positions relative to the start of
    // the text.
    for (size_t from : {size_t{0}, size_t{1}, size_t{7}}) {
      const std::string part = text.substr(from);
      long expected = 0;
      for (char x : part) expected += x == ch;
      ASSERT_EQ(CountString(part, std::string(1, ch)), expected) << "byte " << c << " from " << from;
    }
  }
  // 0x80 and 0x8A differ from the pattern byte only in the top bit, so they must not match.
  EXPECT_EQ(CountString(std::string(19, '\x80'), std::string(1, '\0')), 0);
  EXPECT_EQ(CountString(std::string(19, '\x8A'), "\n"), 0);
  EXPECT_EQ(CountString(std::string(19, '\n'), "\n"), 19);
}

// One character in long texts, cut at many places.
TEST(CountString, CountsOneCharacterInLongTexts) {
  std::string text;
  // The xor value 1 + i%200 is never 0, so this branch never yields '\n'; newlines come only from
  // the i%7 and i%11 rule and the 2100 appended at the end.
  for (unsigned i = 0; i < 5000; ++i) text += i % 7 == 0 || i % 11 == 3 ? '\n' : static_cast<char>('\n' ^ (1 + i % 200));
  text += std::string(2100, '\n');
  const std::string_view all = text;
  for (size_t start : {0, 1, 7, 8}) {
    for (size_t length : {2039, 2040, 2041, 4080, 4096, 7091}) {
      std::string_view part = all.substr(start, length);
      EXPECT_EQ(CountString(part, "\n"), std::count(part.begin(), part.end(), '\n')) << start << " " << length;
    }
  }
}

}  // namespace
}  // namespace tavlen
