#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "converter/directives.h"
#include "converter/finish.h"
#include "converter/run.h"
#include "converter/servercode.h"
#include "converter/textfile.h"
#include "converter/textpasses.h"
#include "converter/tokenpasses/convert.h"
#include "converter/tokenpasses/framework.h"

namespace tavlen {
namespace {

using Tok = std::pair<std::string, int>;  // text, kind
const Tok NL{"\n", PBSC_NewLine};
Tok Id(const std::string& s) { return {s, PBSC_Identifier}; }
Tok Op(const std::string& s) { return {s, PBSC_Other}; }
Tok Comment(const std::string& s) { return {s, PBSC_Comment}; }

std::string Finish(const std::vector<Tok>& tokens) {
  tavlen::Run run;
  run.tokens.Reset();
  for (const Tok& t : tokens) {
    Token* tok = run.tokens.Add();
    tok->Text = t.first;
    tok->Kind = t.second;
  }
  std::string out = FinishJavaScript(run);
  EXPECT_EQ(run.tokens.Current(), run.tokens.Last());
  return out;
}

TEST(FinishJavaScript, JoinLinesAndStatementEnds) {
  struct Case {
    std::vector<Tok> in;
    std::string out;
  };
  const Case cases[] = {
      {{}, ""},
      {{Id("a"), Op("("), Id("b"), Op(")"), Op("."), Id("c"), NL}, "a(b).c;\n"},
      {{Id("x"), Op("="), {"1", PBSC_Number}, NL}, "x = 1;\n"},
      {{Id("a"), Op("["), Id("i"), Op("]"), Op("="), Id("f"), Op("("), Op(")"), NL}, "a[i]= f();\n"},
      {{Id("a"), Op(""), Id("b"), NL}, "a  b;\n"},
      {{Id("a"), NL, NL, NL, Id("b"), NL}, "a;\nb;\n"},
      {{NL, Id("a"), NL}, "\na;\n"},
      // lines ending in "(", "{", ":" or ";" and empty lines get no ";"
      {{Id("f"), Op("("), NL, Id("if"), Op("{"), NL, Id("L"), Op(":"), NL, Id("x"), Op(";"), NL, Op(""), NL},
       "f(\nif {\nL :\nx ;\n\n"},
      // a comment token is appended alone
      {{Id("x"), Comment("; c"), NL, Op("/"), Op("/"), Comment("; note"), NL}, "x ; c;\n// ; note;\n"},
      // a rest after the last line end is not taken
      {{Id("a"), NL, Id("b")}, "a;\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Finish(c.in), c.out);
}

TEST(FinishJavaScript, RawBlocksKeepTheirLines) {
  const Tok begin = Comment("// TVL_Converter_Begin_Raw"), end = Comment("// TVL_Converter_End_Raw");
  EXPECT_EQ(Finish({begin, NL, Id("var"), Id("x"), Op("="), Id("1"), NL, end, NL, Id("y"), Op("="), Id("2"), NL}),
            "// TVL_Converter_Begin_Raw\nvar x = 1\n// TVL_Converter_End_Raw;\ny = 2;\n");
  EXPECT_EQ(Finish({Id("a"), NL, begin, NL, Id("b"), NL, Id("c"), NL}), "a;\n// TVL_Converter_Begin_Raw\nb\nc\n");
}

TEST(FinishJavaScript, IdeCommentLinesAreDropped) {
  auto comment_line = [](const std::string& text) {
    return Finish({Op("/"), Op("/"), Comment(text), NL, Id("x"), NL});
  };
  for (const char* ide : {"; IDE Options = PureBasic 5.20", "; CursorPosition = 3", "; Folding = -", "; FirstLine = 1",
                          "; EnableXP", "; Form Designer for Purebasic", "; Warning: this file uses a strict syntax"})
    EXPECT_EQ(comment_line(ide), "x;\n") << ide;
  EXPECT_EQ(comment_line("; Options"), "// ; Options;\nx;\n");
  EXPECT_EQ(comment_line("; ide Options ="), "// ; ide Options =;\nx;\n");
  // a dropped line changes no raw state
  EXPECT_EQ(comment_line("; IDE Options = TVL_Converter_Begin_Raw"), "x;\n");
}

TEST(FinishJavaScript, FixUpsInOrder) {
  struct Case {
    std::vector<std::string> ops;
    std::string out;
  };
  const Case cases[] = {
      {{"a", "!", "=", "=", "b"}, "a !== b;\n"}, {{"a", "=", "=", "=", "b"}, "a === b;\n"},
      {{"a", "=", "=", "b"}, "a == b;\n"},       {{"a", "!", "=", "b"}, "a != b;\n"},
      {{"a", "+", "=", "1"}, "a += 1;\n"},       {{"a", "-", "=", "1"}, "a -= 1;\n"},
      {{"a", "|", "|", "b"}, "a || b;\n"},       {{"a", "&", "&", "b"}, "a && b;\n"},
      {{"$", "x"}, "$x;\n"},                     {{"cCommonTVL_Global_Label", "=", "1"}, "cCommon.TVL_Global_Label = 1;\n"},
      {{"var", "var", "x"}, "var x;\n"},         {{"s", "=", "\"&lt;b&gt;\""}, "s = \"<b>\";\n"},
      // a name that begins with "var" is no second keyword
      {{"var", "variant", "=", "n"}, "var variant = n;\n"},
      {{"var", "var_1", ",", "var", "var", "$", "s"}, "var var_1 , var $s;\n"},
      {{"var", "var", "var", "x"}, "var var x;\n"},
  };
  for (const Case& c : cases) {
    std::vector<Tok> tokens;
    for (const std::string& s : c.ops) tokens.push_back(Op(s));
    tokens.push_back(NL);
    EXPECT_EQ(Finish(tokens), c.out);
  }
}

TEST(DecodeHtmlEntities, NamedAndNumeric) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"&amp;lt;", "<"},
      {"&amp;quot;", "&quot;"},
      {"&copy;", "\xA9"},
      {"&Copy;", "&Copy;"},
      {"&AElig;&aelig;&nbsp;&yuml;", "\xC6\xE6\xA0\xFF"},
      {"a & b &unknown; &", "a & b &unknown; &"},
      // several "&" before one ";": each is tried, the last one is the entity
      {"a & b &lt; c && d &gt;", "a & b < c && d >"},
      {"&&&&copy;&&", "&&&\xA9&&"},
      {"&#65;x&#65;", "AxA"},
      {"&#65;&#66;", "A&#66;"},
      {"&#x41;&#65;", "&#x41;&#65;"},
      {"&#065;", "A"},
      {"&#321;", "A"},
      {"a&#256;b", "ab"},
      {"&#;", "&#;"},
      {"&#65", "&#65"},
      {"&#99999999999999999999999;", "\xFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeHtmlEntities(c.in), c.out) << c.in;
}

TEST(DecodeHtmlEntities, TableRows) {
  EXPECT_EQ(HtmlEntities[0].entity, "&quot;");
  EXPECT_EQ(HtmlEntities[3].entity, "&gt;");
  std::set<std::string_view> names;
  for (size_t k = 4; k < HtmlEntities.size(); ++k) EXPECT_EQ(HtmlEntities[k].code, static_cast<int>(k) + 156);
  for (const HtmlEntity& row : HtmlEntities) {
    names.insert(row.entity);
    EXPECT_EQ(DecodeHtmlEntities(row.entity), std::string(1, static_cast<char>(row.code))) << row.entity;
  }
  EXPECT_EQ(names.size(), HtmlEntities.size());
  EXPECT_EQ(DecodeHtmlEntities("&times;&divide;&THORN;&thorn;&shy;&szlig;"), "\xD7\xF7\xDE\xFE\xAD\xDF");
}

TEST(TextTests, EndsWithIsNumericIsDigitChar) {
  EXPECT_TRUE(EndsWith("abc", ""));
  EXPECT_TRUE(EndsWith("abc", "bc"));
  EXPECT_FALSE(EndsWith("c", "abc"));
  EXPECT_FALSE(EndsWith("ABC", "c"));
  EXPECT_FALSE(IsNumeric(""));
  EXPECT_FALSE(IsNumeric("-1"));
  EXPECT_FALSE(IsNumeric("12a"));
  EXPECT_TRUE(IsNumeric("007"));
  EXPECT_TRUE(IsDigitChar("9x"));
  EXPECT_FALSE(IsDigitChar(""));
  EXPECT_FALSE(IsDigitChar("x9"));
}

// The two directive passes and the final pass over a converted program, as the driver runs them.
TEST(FinishJavaScript, AfterTheDirectivePasses) {
  tavlen::Run run;
  std::string js =
      "TVL_Converter_SetProfile \"Dev\" \n"
      " TVL_Converter_DoNotCopy \n"
      " x = 1 // ; count \n"
      " \n"
      " TVL_Converter_Begin_Raw \n"
      " ; alert ( \"a &amp; b\" ) ; \n"
      " TVL_Converter_End_Raw \n"
      " // ; IDE Options = PureBasic 5.20 \n"
      " if ( x = = 1 ) { \n"
      " } \n ";
  MarkConverterComments(run, UncommentRawBlocks(run, js));
  EXPECT_EQ(FinishJavaScript(run),
            "// TVL_Converter_SetProfile;\n"
            "\n"
            "x = 1 // ; count;\n"
            "// TVL_Converter_Begin_Raw\n"
            "alert(\"a & b\") ;\n"
            "// TVL_Converter_End_Raw;\n"
            "if(x == 1) {\n"
            "};\n");
}

// The two last steps in one walk make the script that they make one after the other, CR
// before the LF of a trimmed or uncommented line, runs of CR and the rest after the last LF
// included.
TEST(UncommentAndFinishJavaScript, SameAsTheStepsInTurn) {
  const char* const texts[] = {
      "a = 1 \r\n b = 2\r \r\n c\r\r\n d\r\r\r\n e \r \n\r\n \r\r\n",
      " TVL_Converter_Begin_Raw \r\n ;x = 1\r\n;\r\r\n ;\r\n; y\r \nTVL_Converter_End_Raw\r\n;z\r\n",
      "x\r\ny\r",
      "\r\n\r\r\r\r\n\rq\n",
      "a // ; note\r\r\n b &amp; c\r\n // ; IDE Options = x\r\n",
      "",
  };
  for (const char* text : texts) {
    tavlen::Run run;
    EXPECT_EQ(UncommentAndFinishJavaScript(run, text), FinishMarkedJavaScript(UncommentRawBlocks(run, text))) << text;
  }
}

// Whole conversions: a source file through every pass from the first text pass to the final
// text, compared with its golden script worked out by hand.
class Golden : public ::testing::TestWithParam<const char*> {};

TEST_P(Golden, SourceFileBecomesTheScript) {
  const std::string folder = std::string(TAVLEN_SOURCE_DIR) + "/tests/unit/fixtures/finish/";
  MemoryFrameworkSource rows;
  rows.Function("Common", "Read").Function("Common", "Restore");
  tavlen::Run run;
  run.framework = &rows;
  run.SourceFile = folder + GetParam() + ".pb";
  std::string text = RemoveMacroAndCommentBlocks(run, "DisableDebugger\r\n" + LoadTextFile(run.SourceFile));
  ASSERT_FALSE(text.empty());
  text = ResolveIncludes(run, text);
  text = RemoveMacroAndCommentBlocks(run, text);
  text = ConvertDataSections(run, text);
  text = StripDataSections(run, text);
  AnalyzeCompilerInfos(run, text);
  text = SplitServerCode(run, text);
  text = ConvertToJavaScript(run, text);
  ASSERT_FALSE(text.empty());
  MarkConverterComments(run, UncommentRawBlocks(run, text));
  EXPECT_EQ(FinishJavaScript(run), LoadTextFile(folder + GetParam() + ".js"));
  EXPECT_TRUE(run.Messages.empty());
}

// data: labels, Read and Restore, directives, a comment behind a statement (CR LF source);
// raw: a raw block with an entity, IDE lines, a last line without a line end;
// includes: a macro, a comment block, an included data section, a profile name on the next line.
INSTANTIATE_TEST_SUITE_P(Pipeline, Golden, ::testing::Values("data", "raw", "includes"));

}  // namespace
}  // namespace tavlen
