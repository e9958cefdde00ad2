#include "converter/tokenpasses/passtext.h"

#include <gtest/gtest.h>

#include <string>

namespace tavlen::passtext {
namespace {

TEST(PassText, WordsCompareWithoutCaseByTheLatin1Rule) {
  EXPECT_TRUE(IsWord("EndSelect", "endselect"));
  EXPECT_TRUE(IsWord("\xC4nd", "\xE4nd"));  // A with diaeresis lowers to a with diaeresis
  EXPECT_FALSE(IsWord("\xD7", "\xF7"));     // the multiplication sign has no lower case
  EXPECT_FALSE(IsWord("EndSelec", "endselect"));
  EXPECT_FALSE(IsWord("EndSelectX", "endselect"));
  EXPECT_FALSE(IsWord("", "to"));
}

TEST(PassText, WordShapesLetThroughEveryWordInAnyCase) {
  static constexpr WordShapes kShapes = {"newlist", "foreach", "cmap.mapkey"};
  for (const char* text : {"newlist", "NewList", "FOREACH", "cMap.MapKey", "nxxxxxx", "Fxxxxxx"})
    EXPECT_TRUE(kShapes.MayBe(text)) << text;
  // Another length, another first letter, or a first character that is no ASCII letter.
  for (const char* text : {"", "newlis", "newlistx", "xewlist", "\xCE" "ewlist", "@ewlist", "[ewlist",
                           "a234567890123456789012345678901234567890"})
    EXPECT_FALSE(kShapes.MayBe(text)) << text;
}

TEST(PassText, NameSetKeepsIndexesThroughGrowth) {
  NameSet set;
  EXPECT_TRUE(set.Empty());
  EXPECT_FALSE(set.Holds("a"));
  EXPECT_EQ(set.Insert("items"), 0u);
  EXPECT_EQ(set.Insert("Items"), 1u);  // names are compared exactly
  EXPECT_EQ(set.Insert("items"), 0u);  // a known name keeps its index
  EXPECT_EQ(set.Insert(""), 2u);       // even an empty name is a name
  for (int i = 0; i < 5000; ++i) EXPECT_EQ(set.Insert("n" + std::to_string(i)), static_cast<size_t>(i + 3));
  EXPECT_EQ(set.Find("items"), 0u);
  EXPECT_EQ(set.Find(""), 2u);
  EXPECT_EQ(set.Find("n4999"), 5002u);
  EXPECT_EQ(set.Find("n5000"), NameSet::npos);
  EXPECT_FALSE(set.Holds("ITEMS"));
  EXPECT_FALSE(set.Holds("item"));
  EXPECT_FALSE(set.Empty());
}

}  // namespace
}  // namespace tavlen::passtext
