// A token's text behaves as the std::string it stands in for, across the change from text
// held in place to text on the heap and back, and when a text is made from itself.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

#include "converter/tokentext.h"

namespace tavlen {
namespace {

TEST(TokenText, FollowsAStdStringThroughRandomEdits) {
  std::mt19937 rng(7);
  const std::string pool = "abcdefghijklmnopqrstuvwxyz0123456789 ;\"";
  auto some_text = [&](size_t max) {
    std::string s(rng() % (max + 1), ' ');
    for (char& c : s) c = pool[rng() % pool.size()];
    return s;
  };
  for (int round = 0; round < 200; ++round) {
    TokenText text;
    std::string expected;
    for (int step = 0; step < 60; ++step) {
      switch (rng() % 9) {
        case 0: {
          std::string s = some_text(40);
          text = s;
          expected = s;
          break;
        }
        case 1: {
          std::string s = some_text(20);
          text += s;
          expected += s;
          break;
        }
        case 2:  // from a part of itself
          if (!expected.empty()) {
            size_t pos = rng() % expected.size(), n = rng() % (expected.size() - pos + 1);
            text = std::string_view(text).substr(pos, n);
            expected = expected.substr(pos, n);
          }
          break;
        case 3:  // itself appended to itself
          text += std::string_view(text);
          expected += expected;
          if (expected.size() > 200) {
            text.clear();
            expected.clear();
          }
          break;
        case 4:
          if (!expected.empty()) {
            size_t pos = rng() % (expected.size() + 1), n = rng() % 6;
            text.erase(pos, n);
            expected.erase(pos, n);
          }
          break;
        case 5:
          if (!expected.empty()) {
            text.pop_back();
            expected.pop_back();
          }
          break;
        case 6:
          text.shrink_to_fit();
          break;
        case 7: {
          TokenText copy(text);
          TokenText moved(std::move(copy));
          text = moved;
          EXPECT_TRUE(copy.empty());  // a moved-from text is empty
          break;
        }
        case 8:
          text.push_back('x');
          expected.push_back('x');
          break;
      }
      ASSERT_EQ(std::string(text), expected);
      ASSERT_EQ(text.size(), expected.size());
      ASSERT_EQ(text.empty(), expected.empty());
    }
  }
}

TEST(TokenText, ReadsAsAString) {
  TokenText text("Procedure");
  EXPECT_EQ(text, "Procedure");
  EXPECT_NE(text, std::string("procedure"));
  EXPECT_EQ("var " + text + " = " + TokenText("x"), "var Procedure = x");
  EXPECT_EQ(text.substr(3, 3), "ced");
  EXPECT_EQ(text.find("dure"), 5u);
  EXPECT_EQ(text.front(), 'P');
  EXPECT_EQ(text.back(), 'e');
  EXPECT_EQ(text.compare(0, 4, "Proc"), 0);
  std::ostringstream out;
  out << text;
  EXPECT_EQ(out.str(), "Procedure");
  EXPECT_THROW(text.erase(10), std::out_of_range);
  text = std::string_view();  // an empty view (its data null) empties the text
  EXPECT_TRUE(text.empty());
  text += std::string_view();
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(sizeof(TokenText), 16u);
}

}  // namespace
}  // namespace tavlen
