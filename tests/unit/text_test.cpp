// Counting occurrences of a text, as the tokenizer counts the lines of what it reads.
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
  for (const Case& c : cases) EXPECT_EQ(CountString(c.text, c.what), c.count) << c.text << " / " << c.what;
}

TEST(CountString, CountsOneCharacterInLongTextsAtEveryOffset) {
  // Long enough for many counting batches; every start and length tests the ends too.
  std::string text;
  for (unsigned i = 0; i < 5000; ++i) text += i % 7 == 0 || i % 11 == 3 ? '\n' : static_cast<char>('\n' ^ (1 + i % 200));
  text += std::string(2100, '\n');
  const std::string_view all = text;
  for (size_t start : {0, 1, 3, 7, 8, 9}) {
    for (size_t length : {0, 5, 8, 15, 2039, 2040, 2041, 4096, 7100 - 9}) {
      std::string_view part = all.substr(start, length);
      EXPECT_EQ(CountString(part, "\n"), std::count(part.begin(), part.end(), '\n')) << start << " " << length;
    }
  }
}

}  // namespace
}  // namespace tavlen
