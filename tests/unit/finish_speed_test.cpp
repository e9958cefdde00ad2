#include <gtest/gtest.h>

#include <string>

#include "converter/directives.h"
#include "converter/finish.h"
#include "converter/run.h"

namespace tavlen {
namespace {

// The script of js through the token list, to hold the streamed finish against.
std::string FinishThroughTokens(const std::string& js) {
  tavlen::Run run;
  MarkConverterComments(run, js);
  return FinishJavaScript(run);
}

// Texts whose tokens stand in the text in every way the joined text can differ from it:
// runs of blanks and tabs, tokens with no blank between, glue on either side, comments,
// directives in the middle of a line and the tokens they empty.
TEST(FinishMarkedJavaScript, SameScriptAsThroughTheTokenList) {
  const char* const texts[] = {
      "var a = 1 \n",
      "var  a\t=   1\n",
      "a=b+c*(d-e)\n",
      "f ( x , y ) . z [ 1 ] = g ( ) \n",
      "f(x).y[2] =(3)\n",
      "x = 1 ; comment  with   blanks \n y = 2\n",
      "a TVL_Converter_SetProfile \"p\" ( b ) ; c\nd\n",
      " TVL_Converter_DoNotCopy ( x ) . y\n( z )\n",
      "tvl_converter_begin_raw\n;a  =  1\n TVL_CONVERTER_END_RAW x\nb\n",
      "s = \"TVL_Converter_Begin_Raw\" \nt = 1\n",
      "a = & amp ; b & # 65 ; \n",
      "c = \"&lt;&#66;\"\n",
      "/ / ; IDE Options = x\nq\n",
      "a = = b ! = c + = d\n",
      "cCommon$ TVL_x = 1\n",
      "\n\n\na\n\n\nb",
      "a\r\nb\r\n",
      // A CR before CR LF: read as LF like the CR LF after it, since the refill reads the
      // text once more.
      "x = 1 // ; note\r\r\nx = 2 \r\r\r\n",
      "$ 1F + % 101\n",
      "#c = * p\n",
  };
  for (const char* text : texts) EXPECT_EQ(FinishMarkedJavaScript(text), FinishThroughTokens(text)) << text;
  EXPECT_EQ(FinishMarkedJavaScript("x // ; note\r\r\n"), "x // ; note;\n");
}

// The fix-ups are made in turn, each on the line the ones before left, left to right without
// overlaps.
TEST(FinishJavaScript, FixUpsInTurnOnTheLine) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"a = = = = b\n", "a ==== b;\n"},     {"a ! = = b\n", "a !== b;\n"},
      {"x = / / / y\n", "x = // / y;\n"},   {"cCommon$ TVL_x\n", "cCommon$TVL_x;\n"},
      {"var var var x\n", "var var x;\n"}, {"s = \"a | | b & &amp; c\"\n", "s = \"a || b && c\";\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FinishMarkedJavaScript(c.in), c.out) << c.in;
    EXPECT_EQ(FinishThroughTokens(c.in), c.out) << c.in;
  }
}

// The blank the spacing rule puts before a line end goes with the trim but keeps the line:
// a line whose only token is emptied stays as an empty line. Runs of source text end at
// the text's end and lie in any part of it.
TEST(FinishMarkedJavaScript, BlankBeforeLineEndAndRunsOfSource) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"a\nTVL_Converter_DoNotCopy\nb\n", "a;\n\nb;\n"},
      {"TVL_Converter_DoNotCopy\n\n\nx\n", "\nx;\n"},
      {"  \n \n  a  \n", "\na;\n"},
      {"x = 1\nabcdefghij = klmnopqrstuvwxyz + 0123456789 . q\n",
       "x = 1;\nabcdefghij = klmnopqrstuvwxyz + 0123456789.q;\n"},
      {"a ( b ) . c [ 1 ]\n", "a(b).c[1];\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FinishMarkedJavaScript(c.in), c.out) << c.in;
    EXPECT_EQ(FinishThroughTokens(c.in), c.out) << c.in;
  }
}

}  // namespace
}  // namespace tavlen
