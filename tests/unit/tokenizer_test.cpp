#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "converter/tokenizer.h"
#include "converter/tokens.h"

namespace tavlen {
namespace {

using Tok = std::tuple<std::string, int, int>;  // text, kind, line

std::vector<Tok> Lex(const std::string& text) {
  std::vector<Tok> out;
  auto t = NewTokenizer();
  t->SetText(text);
  while (t->HasMoreTokens()) {
    std::string s = t->NextToken();
    int kind = t->GetKind();
    int line = t->GetLineNumber();
    out.emplace_back(s, kind, line);
  }
  t->Release();
  return out;
}

TEST(Tokenizer, LineNumbersAndNewLines) {
  EXPECT_TRUE(Lex("").empty());
  EXPECT_EQ(Lex("a\nb"), (std::vector<Tok>{{"a", 1, 1}, {"\n", 5, 1}, {"b", 1, 2}}));
  EXPECT_EQ(Lex("a\nb\n"), (std::vector<Tok>{{"a", 1, 1}, {"\n", 5, 1}, {"b", 1, 2}, {"\n", 5, 2}}));
  EXPECT_EQ(Lex("\n\na"), (std::vector<Tok>{{"\n", 5, 1}, {"\n", 5, 2}, {"a", 1, 3}}));
  EXPECT_EQ(Lex("a\n\nb"), (std::vector<Tok>{{"a", 1, 1}, {"\n", 5, 1}, {"\n", 5, 2}, {"b", 1, 3}}));
  EXPECT_EQ(Lex("\n"), (std::vector<Tok>{{"\n", 5, 1}, {"\n", 5, 2}}));
  EXPECT_EQ(Lex(" \t "), (std::vector<Tok>{{"\n", 5, 1}}));
}

TEST(Tokenizer, ScannerDecisions) {
  EXPECT_EQ(Lex("#X = $FF"), (std::vector<Tok>{{"#X", 1, 1}, {"=", 0, 1}, {"$FF", 2, 1}}));
  EXPECT_EQ(Lex("Enumeration #X"), (std::vector<Tok>{{"Enumeration", 1, 1}, {"#", 0, 1}, {"X", 1, 1}}));
  EXPECT_EQ(Lex("a * *p"), (std::vector<Tok>{{"a", 1, 1}, {"*", 0, 1}, {"*p", 1, 1}}));
  EXPECT_EQ(Lex("Protected.i *p"), (std::vector<Tok>{{"Protected", 1, 1}, {".", 0, 1}, {"i", 1, 1}, {"*p", 1, 1}}));
  EXPECT_EQ(Lex("x = % 1"), (std::vector<Tok>{{"x", 1, 1}, {"=", 0, 1}, {"% 1", 2, 1}}));
  EXPECT_EQ(Lex("a(1) % 2"), (std::vector<Tok>{{"a", 1, 1}, {"(", 0, 1}, {"1", 2, 1}, {")", 0, 1}, {"%", 0, 1}, {"2", 2, 1}}));
  EXPECT_EQ(Lex("1ee"), (std::vector<Tok>{{"1e", 2, 1}, {"e", 1, 1}}));
  EXPECT_EQ(Lex("x = $"), (std::vector<Tok>{{"x", 1, 1}, {"=", 0, 1}, {"$", 2, 1}}));
  EXPECT_EQ(Lex("'AB"), (std::vector<Tok>{{"'AB", 3, 1}}));
  EXPECT_EQ(Lex("a=<b"), (std::vector<Tok>{{"a", 1, 1}, {"=", 0, 1}, {"<", 0, 1}, {"b", 1, 1}}));
}

TEST(Tokens, CursorAtTheEnds) {
  Tokens t;
  t.Refill("a b\r\nc");
  ASSERT_EQ(t.Size(), 4u);
  EXPECT_EQ(t.Current()->Text, "c");
  EXPECT_FALSE(t.NextTokenIs("x"));
  t.Select(0);
  EXPECT_FALSE(t.PreviousTokenIs("a"));
  t.Delete();
  EXPECT_EQ(t.Current(), nullptr);
  EXPECT_EQ(t.StepForward()->Text, "b");
  EXPECT_EQ(t.Join(), "b \n c ");
}

}  // namespace
}  // namespace tavlen
