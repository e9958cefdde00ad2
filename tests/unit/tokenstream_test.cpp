// Reading a text's tokens one at a time gives what a refill of the token list gives, with
// the look-around that the forward-only passes use.
#include <gtest/gtest.h>

#include <string>

#include "converter/finish.h"
#include "converter/directives.h"
#include "converter/run.h"
#include "converter/tokenizer.h"
#include "converter/tokens.h"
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
      EXPECT_EQ(got->prev, before);
      if (before) {
        EXPECT_EQ(got->prev->prev ? got->prev->prev->Text : "-", expected->prev->prev ? expected->prev->prev->Text : "-");
      }
      ASSERT_EQ(got->next == nullptr, expected->next == nullptr);
      if (got->next) {
        EXPECT_EQ(got->next->Text, expected->next->Text);
      }
      EXPECT_EQ(stream.Current(), got);
      before = got;
      expected = expected->next;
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

}  // namespace
}  // namespace tavlen
