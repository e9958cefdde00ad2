#include "converter/tokenpasses/passtext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

// Sightings of texts picked out by the names known later: every name's token is kept, in
// order, a long text (not hashed when seen) too; most other texts are left out.
TEST(PassText, SightingsKeepEveryTokenOfAName) {
  NameSet names;
  for (int i = 0; i < 3000; ++i) names.Insert("grid" + std::to_string(i));
  names.Insert("");
  names.Insert("a_name_longer_than_twelve");
  Tokens t;
  t.Refill("grid7 Len grid2999 a_name_longer_than_twelve grid3000 Str another_long_text");
  std::vector<Sighting> seen;
  for (Token* tok = t.First(); tok; tok = tok->next()) seen.push_back(Sight(tok));
  Token* empty = t.First();  // the empty text is a name as well
  Tokens::ClearText(*empty);
  seen.insert(seen.begin(), Sight(empty));
  std::vector<std::string> kept;
  for (Token* tok : MayBeNames(seen, names)) kept.emplace_back(tok->Text);
  for (const char* name : {"", "grid2999", "a_name_longer_than_twelve", "another_long_text"})
    EXPECT_NE(std::find(kept.begin(), kept.end(), name), kept.end()) << name;
  EXPECT_EQ(kept[0], "");
  EXPECT_LT(std::find(kept.begin(), kept.end(), "grid2999"), std::find(kept.begin(), kept.end(), "a_name_longer_than_twelve"));
  for (const char* none : {"Len", "grid3000", "Str"}) EXPECT_EQ(std::find(kept.begin(), kept.end(), none), kept.end()) << none;
  EXPECT_TRUE(names.MayHaveHash(NameSet::HashOf("grid123")));
  EXPECT_FALSE(NameSet().MayHaveHash(NameSet::HashOf("")));
}

}  // namespace
}  // namespace tavlen::passtext
