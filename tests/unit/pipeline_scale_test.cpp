// The conversion chain at sizes where its batching and reuse show: a token list refilled over
// its own objects, a final text longer than the batch in which it is split into lines, and the
// in-process chain of the benchmark and the fuzz targets.
#include <gtest/gtest.h>

#include <string>

#include "bench/generate.h"
#include "bench/pipeline.h"
#include "converter/finish.h"
#include "converter/tokens.h"

namespace tavlen {
namespace {

std::string Texts(const Tokens& t) {
  std::string out;
  for (const Token* tok = t.First(); tok; tok = tok->next()) out += "[" + tok->Text + "]";
  return out;
}

TEST(TokensRefill, OverTheObjectsOfTheRefillBefore) {
  Tokens t;
  const std::string long_text(200, 'x');
  t.Refill("a = \"" + long_text + "\" ; note\nb\n");
  t.Reset();
  t.StepForward();
  t.Delete();  // a deleted token's object is reused as well
  Token* added = t.Add();
  added->Text = "extra";
  // Fewer tokens than before, the first of them made where the long string was.
  t.Refill("\"s\"\n");
  EXPECT_EQ(Texts(t), "[\"s\"][\n]");
  EXPECT_EQ(t.Size(), 2u);
  EXPECT_EQ(t.First()->Kind, PBSC_String);
  EXPECT_EQ(t.First()->Line, 1);
  EXPECT_EQ(t.First()->prev(), nullptr);
  EXPECT_EQ(t.Last()->next(), nullptr);
  EXPECT_EQ(t.Current(), t.Last());
  // More tokens than before: the objects run out and new ones follow.
  t.Refill("p q r s\n");
  EXPECT_EQ(Texts(t), "[p][q][r][s][\n]");
  EXPECT_EQ(t.Last()->Line, 1);
}

TEST(TokensRefill, FromTheTextOfItsOwnToken) {
  Tokens t;
  t.Refill("; If a = 1 : b = 2");
  std::string_view comment = t.First()->Text;  // a view into a token that the refill reuses
  t.Refill(comment.substr(2));
  EXPECT_EQ(Texts(t), "[If][a][=][1][:][b][=][2]");
}

// A token list of lines "x = n", every so often a dropped IDE line and a raw block.
std::string FinishLines(int count, std::string& expected) {
  tavlen::Run run;
  run.tokens.Reset();
  auto add = [&](const std::string& text, TokenKind kind) {
    Token* tok = run.tokens.Add();
    tok->Text = text;
    tok->Kind = kind;
  };
  expected.clear();
  for (int i = 0; i < count; ++i) {
    if (i % 1000 == 0) {
      add("/", PBSC_Other);
      add("/", PBSC_Other);
      add("; IDE Options = x", PBSC_Comment);
      add("\n", PBSC_NewLine);
      add("\n", PBSC_NewLine);  // no two line ends in a row
    }
    if (i % 777 == 0) {
      add("// TVL_Converter_Begin_Raw", PBSC_Comment);
      add("\n", PBSC_NewLine);
      add("raw" + std::to_string(i), PBSC_Identifier);
      add("\n", PBSC_NewLine);
      add("// TVL_Converter_End_Raw", PBSC_Comment);
      add("\n", PBSC_NewLine);
      expected += "// TVL_Converter_Begin_Raw\nraw" + std::to_string(i) + "\n// TVL_Converter_End_Raw;\n";
    }
    add("x" + std::to_string(i), PBSC_Identifier);
    add("=", PBSC_Other);
    add("&amp;lt;", PBSC_String);
    add("\n", PBSC_NewLine);
    expected += "x" + std::to_string(i) + " = <\n";  // the entity's ";" ends the statement
  }
  add("rest", PBSC_Identifier);  // after the last line end: not taken
  std::string out = FinishJavaScript(run);
  EXPECT_EQ(run.tokens.Current(), run.tokens.Last());
  return out;
}

TEST(FinishJavaScript, TextsLongerThanOneBatchOfLines) {
  std::string expected;
  const std::string out = FinishLines(30000, expected);  // about half a megabyte
  EXPECT_EQ(out.size(), expected.size());
  EXPECT_TRUE(out == expected);

  // One line of more than a batch, its line end only at the end.
  tavlen::Run run;
  run.tokens.Reset();
  std::string line;
  for (int i = 0; i < 40000; ++i) {
    Token* tok = run.tokens.Add();
    tok->Text = "a";
    tok->Kind = PBSC_Identifier;
    line += i ? " a" : "a";
  }
  Token* nl = run.tokens.Add();
  nl->Text = "\n";
  nl->Kind = PBSC_NewLine;
  EXPECT_TRUE(FinishJavaScript(run) == line + ";\n");
}

TEST(Pipeline, GeneratedSourceConvertsWithEveryConstruct) {
  tavlen::Run run;
  pipeline::Prepare(run);
  const std::string script = pipeline::Convert(run, bench::GenerateSource(20000));
  ASSERT_FALSE(script.empty());
  for (const char* piece :
       {"var TVL_Label_Values0 = 0;", "cCommon.TVL_DataArray =[1 , 2 , 0 , \"one\" , \"two\"", "function Compute0(a , b , p , s , f) {",
        "for(var i = 0 ;i<=a; i=i+2) {", "switch(a) {", "items0.AddElement(new Point0);",
        "ages0.setData2(\"bob\" , 42);", "cDebugger.Debug(\"Value: \" + cString.Str(Compute0(10))",
        "url : 'http://localhost/app.cgi?request=Server0' ,", "console.log(\"raw block 0\") ;",
        "cCompilerDirectives.EnableExplicit;", "\"quoted\" & <0>"})
    EXPECT_NE(script.find(piece), std::string::npos) << piece;
  EXPECT_EQ(run.settings.ProfileName, "bench");
  EXPECT_EQ(run.settings.DoNotCopy, 1);
  // The same source on a run used before gives the same script.
  pipeline::Prepare(run);
  EXPECT_TRUE(pipeline::Convert(run, bench::GenerateSource(20000)) == script);
}

}  // namespace
}  // namespace tavlen
