// Counting occurrences of a text, as the tokenizer counts the lines of what it reads.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tavlen
