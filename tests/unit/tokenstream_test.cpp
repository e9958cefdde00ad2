// Reading a text's tokens one at a time gives what a refill of the token list gives, with
// the look-around that the forward-only passes use.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "converter/finish.h"
#include "converter/directives.h"
#include "converter/run.h"
#include "converter/tokenizer.h"
#include "converter/tokens.h"
#include "common/text.h"
#include "converter/tokenstream.h"

namespace tavlen {
namespace {

// Texts where a token depends on the ones before it: constants and pointers after keywords
// and declaration words (two tokens back), "%" after a name, ".p-", comments, open strings,
// CR LF, blank lines and a last line without a line end.
constexpr const char* kTexts[] = {
    "",
    "\n\n",
    "Define *p.Point, #c = 5 ; note\r\nIf a % 2 : x = %101 : EndIf\r\n",
    "Protected.i *q, s$ = \"open\n  x.p-ascii = 'A' <> $ FF << 2\n\n\t  Global g\n*last",
    "Static Dim *a(3)\nProcedure.s F(*s.String)\n  ProcedureReturn #PB_Any * *s\\x\nEndProcedure",
};

TEST(TokenStream, GivesTheTokensOfARefill) {
  for (const char* text : kTexts) {
    SCOPED_TRACE(text);
    Tokens list;
    list.Refill(text);
    TokenStream stream(text);
    const Token* expected = list.First();
    Token* before = nullptr;
    while (Token* got = stream.StepForward()) {
      ASSERT_NE(expected, nullptr);
      EXPECT_EQ(got->Text, expected->Text);
      EXPECT_EQ(got->Kind, expected->Kind);
      EXPECT_EQ(got->Line, expected->Line);
      EXPECT_EQ(got->prev(), before);
      if (before) {
        EXPECT_EQ(got->prev()->prev() ? got->prev()->prev()->Text.view() : "-", expected->prev()->prev() ? expected->prev()->prev()->Text.view() : "-");
      }
      ASSERT_EQ(got->next() == nullptr, expected->next() == nullptr);
      if (got->next()) {
        EXPECT_EQ(got->next()->Text, expected->next()->Text);
      }
      EXPECT_EQ(stream.Current(), got);
      before = got;
      expected = expected->next();
    }
    EXPECT_EQ(expected, nullptr);
    EXPECT_EQ(stream.Current(), before);  // the walk's end leaves the last token current
    EXPECT_EQ(stream.StepForward(), nullptr);
  }
}

TEST(TokenStream, EditsEachTokenBeforeTheWalkSeesIt) {
  int seen = 0;
  TokenStream stream("a b c", [&](Token& t) {
    ++seen;
    t.Text += "!";
  });
  Token* a = stream.StepForward();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Text, "a!");
  EXPECT_TRUE(stream.NextTokenIs("b!"));
  EXPECT_EQ(seen, 2);  // the token ahead is read (and edited) with the current one
}

TEST(TokenStream, FinishingWithoutATokenListGivesTheSameScript) {
  const std::string js =
      "var a = 1 \n TVL_Converter_Begin_Raw x y \n ;raw ( line \n TVL_Converter_End_Raw \n"
      "TVL_Converter_DoNotCopy z \n if ( a = = b ) { \n / / ; IDE Options = x \n b = & lt ; 5 & # 65 ; \n";
  tavlen::Run run;
  MarkConverterComments(run, js);
  EXPECT_EQ(FinishMarkedJavaScript(js), FinishJavaScript(run));
}

// A tokenizer given a second text reads it as a fresh one would: nothing of the first text
// (freed by then) is read again.
TEST(Tokenizer, SecondTextReadsAsOnAFreshTokenizer) {
  auto reused = NewTokenizer();
  reused->SetText("Define x, ; long comment that outlives its text\nGlobal *\n");
  while (reused->HasMoreTokens()) reused->NextToken();
  reused->SetText("*p = #c\n");
  auto fresh = NewTokenizer();
  fresh->SetText("*p = #c\n");
  while (fresh->HasMoreTokens()) {
    ASSERT_TRUE(reused->HasMoreTokens());
    EXPECT_EQ(reused->NextToken(), fresh->NextToken());
    EXPECT_EQ(reused->GetKind(), fresh->GetKind());
  }
  EXPECT_FALSE(reused->HasMoreTokens());
}

// The lines a walk over a few words reads give the tokens that a walk over the whole text
// gives them, also where the line before ends in a declaration word (a "*" second on the
// line then begins a pointer's name), over chains of such lines, over blank lines and CR LF.
TEST(TokenStream, WalkingTheLinesOfAWordGivesTheirTokensOfAWholeWalk) {
  constexpr const char* kLineTexts[] = {
      "x = 1\nGlobal\nkey *p\n",
      "a\nGlobal\nstatic\nkey *p\nkey *p\n",
      "y\n  Static  \t\nKEY *q ; Global\nGlobal\n\nkey *r",
      "z\r\nProtected\r\n*s Key *t\r\nDefine\r\nn *key\r\nshared\r\nkey\r\n",
      "key *a\nq = b * key\nGlobal ; static\nkey * c\n",
      "no word here\nGlobal\nx *p\n",
  };
  for (const char* text : kLineTexts) {
    SCOPED_TRACE(text);
    // What a whole walk gives the lines that hold the word.
    Tokens list;
    list.Refill(text);
    std::vector<int> lines;
    for (const Token* t = list.First(); t; t = t->next())
      if (t->Kind != PBSC_NewLine && LCase(t->Text).find("key") != std::string::npos &&
          (lines.empty() || lines.back() != t->Line))
        lines.push_back(t->Line);
    std::string expected;
    for (const Token* t = list.First(); t; t = t->next())
      if (std::find(lines.begin(), lines.end(), t->Line) != lines.end())
        expected += t->Text + "|" + std::to_string(t->Kind) + "|" + std::to_string(t->Line) + " ";
    std::string got;
    WalkLinesHolding(text, {"key"}, [&](std::string_view token, TokenKind kind, int line) {
      if (std::find(lines.begin(), lines.end(), line) != lines.end())
        got += std::string(token) + "|" + std::to_string(kind) + "|" + std::to_string(line) + " ";
      return false;
    });
    EXPECT_EQ(got, expected);
  }
}

// A visit that waits is given the following lines' tokens until it is done.
TEST(TokenStream, WalkingTheLinesOfAWordGoesOnWhileTheVisitWaits) {
  std::string got;
  bool waiting = false;
  WalkLinesHolding("a\nkey\nb\nc \"s\" d\ne\nkey \"t\"\n", {"key"}, [&](std::string_view token, TokenKind kind, int) {
    if (kind == PBSC_Identifier && token == "key") waiting = true;
    else if (kind == PBSC_String) waiting = false;
    if (kind != PBSC_NewLine) got += std::string(token) + " ";
    return waiting;
  });
  EXPECT_EQ(got, "key b c \"s\" d key \"t\" ");
}

// A text whose CR LF stand only in a head is read as the same text with LF throughout: the
// lines after the head, a visit that waits across its end, a declaration word ending the
// head's last line, a lone CR and a last line without a line end.
TEST(TokenStream, WalkingTheLinesOfAWordReadsACrLfHeadAsTheWholeTextWithLf) {
  constexpr const char* kTexts[] = {
      "var a = 1\r\nkey \"x\"\r\nb\nkey\nc \"s\"\nkey *p \"t\"\n",
      "key\r\nGlobal\r\nGlobal\n*p key \"u\"\nkey\n",
      "key\r\nGlobal\r\nx *p \"u\"\nkey\n",
      "a\r\nkey\r\nshared\n*q\n\"v\" key\r x\nkey \"w\"",
      "key \"a\"\r \r\nkey\r\n",
      "x\r\ny\n\n\nkey\n\"z\"\n",
  };
  for (const char* text : kTexts) {
    SCOPED_TRACE(text);
    auto walk = [](std::string_view code) {
      std::string got;
      bool waiting = false;
      WalkLinesHolding(code, {"key"}, [&](std::string_view token, TokenKind kind, int line) {
        if (kind == PBSC_Identifier && EqualsNoCase(token, "key")) waiting = true;
        else if (kind == PBSC_String) waiting = false;
        got += std::string(token) + "|" + std::to_string(kind) + "|" + std::to_string(line) + " ";
        return waiting;
      });
      return got;
    };
    EXPECT_EQ(walk(text), walk(ReplaceString(text, "\r\n", "\n")));
  }
}

// A visit that waits from an open string to the end of a text with CR LF gets each line's
// tokens as a whole walk gives them, and no line after the text's last one (a fuzzing find).
TEST(TokenStream, AWalkThatWaitsToTheEndOfACrLfTextGetsTheLinesOfAWholeWalk) {
  for (const std::string& text : {std::string("\n'q##\no##\n#\n##\n.\n\r\n\n"), std::string("'q\n\r\n\n")}) {
    SCOPED_TRACE(text);
    Tokens tokens;
    tokens.Refill(text);
    std::map<int, std::string> whole, walked;
    for (const Token* t = tokens.First(); t; t = t->next()) whole[t->Line] += std::string(t->Text) + "|";
    bool waiting = false;
    WalkLinesHolding(text, {"q"}, [&](std::string_view token, TokenKind kind, int line) {
      walked[line] += std::string(token) + "|";
      if (kind == PBSC_String) waiting = !waiting;
      return waiting;
    });
    EXPECT_FALSE(walked.empty());
    for (const auto& [line, got] : walked) EXPECT_EQ(got, whole[line]) << "line " << line;
  }
}

}  // namespace
}  // namespace tavlen
