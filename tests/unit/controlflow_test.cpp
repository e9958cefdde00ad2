#include "converter/tokenpasses/controlflow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/directives.h"
#include "converter/finish.h"
#include "converter/run.h"
#include "converter/tokenpasses/convert.h"
#include "converter/tokenpasses/declarations.h"
#include "converter/tokenpasses/procedures.h"
#include "converter/tokens.h"
#include "tests/unit/fw_fixture.h"
#include "tests/unit/pass_fixture.h"
#include "platform/platform.h"
#include "tests/unit/node_run.h"

namespace tavlen {
namespace {

using namespace passtest;

TEST(ConvertIfBlocks, ConditionsAndBlocks) {
  ExpectAll(ConvertIfBlocks, {
      // "=" then a separate ">" is ">="; the single token ">=" stays; "<>" is "!="; "=" is "==".
      {"If a = > b\nEndIf", J({"if (", "a", ">=", "", "b) {", "\n", "}"})},
      {"If a =< b\nEndIf", J({"if (", "a", "<=", "", "b) {", "\n", "}"})},
      {"If a >= b\nEndIf", J({"if (", "a", ">=", "b) {", "\n", "}"})},
      {"If a <> b\nEndIf", J({"if (", "a", "!=", "b) {", "\n", "}"})},
      {"If a = 1\nx = 2\nEndIf", J({"if (", "a", "==", "1) {", "\n", "x", "=", "2", "\n", "}"})},
      // A comment ends the header and stays behind the "{".
      {"If a = 1 ; note\nEndIf", J({"if (", "a", "==", "1) {", "; note", "\n", "}"})},
      // Else neither opens nor closes a condition; EndIf closes without ") {".
      {"If a\nx = 1\nElseIf b = 2\nx = 3\nElse\nx = 4\nEndIf",
       J({"if (", "a) {", "\n", "x", "=", "1", "\n", "} else if (", "b", "==", "2) {", "\n", "x", "=", "3", "\n",
          "} else {", "\n", "x", "=", "4", "\n", "}"})},
      {"IF a\nendif", J({"if (", "a) {", "\n", "}"})},
      // Strings and identifiers in a condition keep their texts; only Other tokens are rewritten.
      {"If s = \"=\" + t\nEndIf", J({"if (", "s", "==", "\"=\"", "+", "t) {", "\n", "}"})},
  });
}

TEST(ConvertSelectBlocks, BreaksAndLabels) {
  ExpectAll(ConvertSelectBlocks, {
      // A break before every case but the first; none before EndSelect; a second block starts afresh.
      {"Select x\nCase 1\na = 1\nCase 2\nDefault\nEndSelect\nSelect y\nCase 5\nEndSelect",
       J({"switch (", "x) {", "\n", "case", "1:", "\n", "a", "=", "1", "\n", "break;", "\n", "case", "2:", "\n",
          "break;", "\n", "default:", "\n", "}", "\n", "switch (", "y) {", "\n", "case", "5:", "\n", "}"})},
      // Each value of a list is a label of its own; commas inside a call stay.
      {"Select x\nCase 1, 2\nCase Max(3, 4), 5\nEndSelect",
       J({"switch (", "x) {", "\n", "case", "1:", "case", "2:", "\n", "break;", "\n", "case", "Max", "(", "3", ",",
          "4", "):", "case", "5:", "\n", "}"})},
      // "=" stays on Select and Case lines; a comment ends the header.
      {"Select a = b ; c\nCase 1 ; d\nEndSelect",
       J({"switch (", "a", "=", "b) {", "; c", "\n", "case", "1:", "; d", "\n", "}"})},
      // A range keeps the block's value and becomes a label that equals it only inside the range.
      {"Select a ; c\nCase 1 To 3 ; d\nEndSelect",
       J({"switch (cCommon.TVL_Select = ", "a) {", "; c", "\n", "case", "(cCommon.TVL_Select >= 1",
          "&& cCommon.TVL_Select <=", "3 ? cCommon.TVL_Select : NaN):", "; d", "\n", "}"})},
      {"Select a\nCase 0, n + 1 To Max(2, 3)\nEndSelect",
       J({"switch (cCommon.TVL_Select = ", "a) {", "\n", "case", "0:", "case", "(cCommon.TVL_Select >= n", "+",
          "1", "&& cCommon.TVL_Select <=", "Max", "(", "2", ",", "3", ") ? cCommon.TVL_Select : NaN):", "\n",
          "}"})},
      // Only a block with a range of its own keeps its value.
      {"Select a\nCase 1\nSelect b\nCase 2 To 4\nEndSelect\nEndSelect",
       J({"switch (", "a) {", "\n", "case", "1:", "\n", "switch (cCommon.TVL_Select = ", "b) {", "\n", "case",
          "(cCommon.TVL_Select >= 2", "&& cCommon.TVL_Select <=", "4 ? cCommon.TVL_Select : NaN):", "\n", "}",
          "\n", "}"})},
  });
}

TEST(ConvertSelectBlocks, NestedBlocksKeepTheirOwnFirstCase) {
  // The inner block gets no break before its first case; the outer block's next case still gets one.
  EXPECT_EQ(Convert(ConvertSelectBlocks,
                    "Select x\nCase 1\nSelect y\nCase 10\nCase 20\nEndSelect\nCase 2\nEndSelect"),
            J({"switch (", "x) {", "\n", "case", "1:", "\n", "switch (", "y) {", "\n", "case", "10:", "\n", "break;",
               "\n", "case", "20:", "\n", "}", "\n", "break;", "\n", "case", "2:", "\n", "}"}));
}

TEST(ConvertSelectBlocks, BreakLinesEndCaseLinesBeforeTheRangeLookAhead) {
  // The break line put before Default ends the Case line, so the To after Default is no range
  // and the block keeps no value.
  EXPECT_EQ(Convert(ConvertSelectBlocks, "Select a\nCase 1 Default To 3\nEndSelect"),
            J({"switch (", "a) {", "\n", "case", "1", "break;:", "\n", "default", "To", "3:", "\n", "}"}));
}

TEST(ConvertSelectBlocks, InsertedBreakTokens) {
  Tokens t;
  Load(t, "Select x\nCase 1\nCase 2\nEndSelect");
  ConvertSelectBlocks(t);
  std::vector<const Token*> found;
  for (Token* tok = t.First(); tok; tok = tok->next())
    if (tok->Text == "break;") found.push_back(tok);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->Kind, PBSC_Identifier);
  EXPECT_EQ(found[0]->Line, 0);
  ASSERT_NE(found[0]->next(), nullptr);
  EXPECT_EQ(found[0]->next()->Kind, PBSC_NewLine);
  EXPECT_EQ(found[0]->next()->Line, 0);
  EXPECT_EQ(found[0]->next()->next()->Text, "case");
}

TEST(ConvertForLoops, Headers) {
  ExpectAll(ConvertForLoops, {
      {"For i = 1 To 10\nNext", J({" for ( ", "", "", "", "", "var i=1;i<=10; i++) {", "\n", "}"})},
      {"For i = 10 To 1 Step -1\nNext i",
       J({" for ( ", "", "", "", "", "", "", "", "var i=10;i>=1; i=i-1) {", "\n", "", "}"})},
      {"For i = 0 To 10 Step 2\nNext", J({" for ( ", "", "", "", "", "", "", "var i=0;i<=10; i=i+2) {", "\n", "}"})},
      // Expressions of any length, joined without blanks; "=" is not rewritten.
      {"For i = a + 1 To Len(s) - 1 Step n * 2\nNext",
       J({" for ( ", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "var i=a+1;i<=Len(s)-1; i=i+n*2) {",
          "\n", "}"})},
      // A step given by a constant counts as upward, whatever its value.
      {"For i = 5 To 0 Step Down\nNext", J({" for ( ", "", "", "", "", "", "", "var i=5;i<=0; i=i+Down) {", "\n", "}"})},
      // A comment ends the header and stays; Next with a name and a comment leaves only "}".
      {"For i = 1 To 3 ; loop\nNext i ; done\nx",
       J({" for ( ", "", "", "", "", "var i=1;i<=3; i++) {", "; loop", "\n", "", "", "}", "\n", "x"})},
      {"for I = 1 to 2\nnext", J({" for ( ", "", "", "", "", "var I=1;I<=2; I++) {", "\n", "}"})},
  });
}

TEST(ConvertWhileLoops, Headers) {
  ExpectAll(ConvertWhileLoops, {
      {"While a = 1\nWend", J({"while (a==1) {", "", "", "", "\n", "}"})},
      {"While a <> b & & c = > 2\nWend", J({"while (a!=b&&c>=2) {", "", "", "", "", "", "", "", "", "", "\n", "}"})},
      // A comment ends the header and stays.
      {"While x < 3 ; loop\nWend", J({"while (x<3) {", "", "", "", "; loop", "\n", "}"})},
  });
}

TEST(ConvertRepeatLoops, UntilAndForEver) {
  ExpectAll(ConvertRepeatLoops, {
      {"Repeat\nx = 1\nUntil x = 1", J({"do {", "\n", "x", "=", "1", "\n", "", "", "", " } while ( !(x==1) );"})},
      {"Repeat\nForEver", J({"do {", "\n", " } while ( true );"})},
      // Each Until takes only the condition of its own line; a comment stays behind.
      {"Repeat\nUntil a = 1 ; c\nRepeat\nUntil b <> 2\n",
       J({"do {", "\n", "", "", "", " } while ( !(a==1) );", "; c", "\n", "do {", "\n", "", "", "",
          " } while ( !(b!=2) );", "\n"})},
      {"Repeat\nUntil\n", J({"do {", "\n", " } while ( !() );", "\n"})},
  });
}

// The one walk gives the list that the four passes give one after the other over the whole list,
// also where a For header without To takes the lines after it, and around comments and ":".
TEST(ConvertLoopsAndIfBlocks, AsTheFourPassesInTurn) {
  ExpectAsInTurn(ConvertLoopsAndIfBlocks, {ConvertForLoops, ConvertWhileLoops, ConvertRepeatLoops, ConvertIfBlocks}, {
      "For i = 1 To n Step -2 ; down\n  If a = > b And c <> d\n    x = 1\n  ElseIf e\n  Else\n  EndIf\nNext i ; done\n",
      "While a <> b\n  Repeat\n    If x < 3 ; c\n    EndIf\n  Until y = < 2\nWend\nRepeat\nForEver\nIf q",
      "For i = 1\nWhile a = 1\nIf b = 2\nx = 3 to 4\nWend\nIf c = 5\nEndIf\n",
      "For\nIf a = 1\nEndIf\nUntil\n",
      "If a = 1\n\n\nFor k = 0 To 9\nNext\nUntil b",
      "",
      "If",
      "Next",
      // Words before a For on its line, and a For without To that runs on over line ends.
      "Wend If For i = 1 x\nElseIf To 3 Until b\nRepeat\n",
      "ELSE ENDIF WEND FOREVER UNTIL x = 1\nNEXT\nWHILE a = b ; c\nIF x : ELSEIF y = 2",
  });
}

// The passes of this module alone, in the order of the conversion chain, over a source
// written as the chain's inline rewrites leave it.
std::string Chain(const std::string& src) {
  tavlen::Run run;
  run.print = [](const std::string&) {};
  Load(run.tokens, src);
  Tokens& t = run.tokens;
  if (!ConvertDeclarations(run)) return "";
  ConvertStaticVariables(t);
  ConvertEnumerations(t);
  ConvertSelectBlocks(t);
  if (!ConvertStructures(run)) return "";
  ConvertDimArrays(t);
  ConvertProcedures(t);
  ConvertDebug(t);
  RemoveAddressOperators(t);
  ConvertComments(t);
  ConvertForLoops(t);
  ConvertWhileLoops(t);
  ConvertRepeatLoops(t);
  ConvertIfBlocks(t);
  return t.Join();
}

// A PureBasic source converted as a run converts it: the token-pass chain, the directive
// passes and the final script text.
std::string ConvertProgram(const std::string& src) {
  tavlen::Run run;
  run.print = [](const std::string&) {};
  run.framework = &fwtest::StandardFramework();
  std::string js = ConvertToJavaScript(run, src);
  js = UncommentRawBlocks(run, js);
  MarkConverterComments(run, js);
  return FinishJavaScript(run);
}

// What the script prints through the framework's cDebugger, one line per Debug.
std::vector<std::string> RunUnderNode(const std::string& script) {
  return noderun::RunScript(noderun::FrameworkScripts() + script, {}, script);
}

using Lines = std::vector<std::string>;

TEST(ConvertedPrograms, ProcedureWithDefaultsCalledFromALoop) {
  std::string js = ConvertProgram(
      "Procedure.i Add(a.i, b.i = 10)\n"
      "  ProcedureReturn a + b\n"
      "EndProcedure\n"
      "Procedure Scale(v, f = -2, on = #True)\n"
      "  If on\n"
      "    ProcedureReturn v * f\n"
      "  EndIf\n"
      "  ProcedureReturn v\n"
      "EndProcedure\n"
      "For i = 1 To 3\n"
      "  Debug Add(i)\n"
      "  Debug Add(i, -i) ; zero\n"
      "Next\n"
      "Debug Scale(3)\n"
      "Debug Scale(3, 5, #False)\n");
  EXPECT_EQ(RunUnderNode(js), (Lines{"11", "0", "12", "0", "13", "0", "-6", "3"})) << js;
}

TEST(ConvertedPrograms, ForWithATypedVariable) {
  // The type after the loop variable is no part of the start value.
  std::string js = ConvertProgram(
      "For i.i = 0 To 2\n"
      "  Debug i\n"
      "Next\n"
      "For k.l = 3 To 1 Step -2 : Debug k : Next\n");
  EXPECT_EQ(RunUnderNode(js), (Lines{"0", "1", "2", "3", "1"})) << js;
}

TEST(ConvertedPrograms, FieldsNamedLikeKeywords) {
  // «a\next» and «s\default» are fields, not the keywords Next and Default.
  std::string js = ConvertProgram(
      "Structure Node\n"
      "  value.i\n"
      "  *next.Node\n"
      "  default.i\n"
      "EndStructure\n"
      "Define a.Node, b.Node\n"
      "a\\value = 1 : b\\value = 2 : a\\next = @b\n"
      "b\\default = 7\n"
      "For i = 1 To 2\n"
      "  Select a\\next\\default\n"
      "    Case 7 : Debug a\\next\\value + i\n"
      "    Default : Debug 0\n"
      "  EndSelect\n"
      "Next\n");
  EXPECT_EQ(RunUnderNode(js), (Lines{"3", "4"})) << js;
}

TEST(ConvertedPrograms, SelectInsideAFor) {
  std::string js = ConvertProgram(
      "For i = 1 To 5\n"
      "  Select i\n"
      "    Case 1, 2\n"
      "      Debug \"low\"\n"
      "    Case 3\n"
      "      Select i * 2\n"
      "        Case 5\n"
      "          Debug \"never\"\n"
      "        Case 6, 7\n"
      "          Debug \"six\"\n"
      "      EndSelect\n"
      "    Default\n"
      "      Debug \"high\"\n"
      "  EndSelect\n"
      "Next\n"
      "For k = 10 To 0 Step -5 : Debug k : Next k\n");
  EXPECT_EQ(RunUnderNode(js), (Lines{"low", "low", "six", "high", "high", "10", "5", "0"})) << js;
}

TEST(ConvertedPrograms, RangeCases) {
  std::string js = ConvertProgram(
      "For i = 0 To 12 Step 3\n"
      "  Select i + 1\n"
      "    Case 1, 3 To 5\n"
      "      Debug \"low\"\n"
      "    Case 6 To 9\n"
      "      Select i\n"
      "        Case 0 To 5\n"
      "          Debug \"never\"\n"
      "        Case 6\n"
      "          Debug \"six\"\n"
      "      EndSelect\n"
      "    Case 10\n"
      "      Debug \"ten\"\n"
      "    Default\n"
      "      Debug \"high\"\n"
      "  EndSelect\n"
      "Next\n"
      "Select \"kiwi\"\n"
      "  Case \"a\" To \"m\"\n"
      "    Debug \"first half\"\n"
      "EndSelect\n");
  EXPECT_EQ(RunUnderNode(js), (Lines{"low", "low", "six", "ten", "high", "first half"})) << js;
}

TEST(ConvertedPrograms, RangeCasesWithArrayElementsAsBounds) {
  std::string js = ConvertProgram(
      "Dim a(3)\n"
      "a(1) = 2 : a(2) = 4 : a(3) = 6\n"
      "For i = 1 To 7 Step 2\n"
      "  Select i\n"
      "    Case a(1) To a(2)\n"
      "      Debug \"middle\"\n"
      "    Case 5 To a(3)\n"
      "      Debug \"upper\"\n"
      "    Default\n"
      "      Debug \"outside\"\n"
      "  EndSelect\n"
      "Next\n");
  EXPECT_EQ(RunUnderNode(js), (Lines{"outside", "middle", "upper", "outside"})) << js;
}

TEST(ConvertedPrograms, ListAndMapElementsEndingSelectAndCaseLines) {
  std::string js = ConvertProgram(
      "NewList l.i()\n"
      "AddElement(l())\n"
      "l() = 5\n"
      "NewMap m.i()\n"
      "m(\"hi\") = 3\n"
      "Select l()\n"
      "  Case m(\"hi\")\n"
      "    Debug \"three\"\n"
      "  Case 4 To l()\n"
      "    Debug \"four to five\"\n"
      "EndSelect\n"
      "Select m(\"hi\")\n"
      "  Case 1 To m(\"hi\")\n"
      "    Debug \"up to three\"\n"
      "EndSelect\n");
  EXPECT_EQ(RunUnderNode(js), (Lines{"four to five", "up to three"})) << js;
}

TEST(ConvertedPrograms, ListAndMapCommandsEndingSelectAndCaseLines) {
  std::string js = ConvertProgram(
      "NewList l.i()\n"
      "AddElement(l())\n"
      "NewMap m.i()\n"
      "m(\"k\") = 1\n"
      "Select ListSize(l())\n"
      "  Case ListIndex(l()) + 1\n"
      "    Debug \"one\"\n"
      "EndSelect\n"
      "Select 1\n"
      "  Case 0 To MapSize(m())\n"
      "    Debug \"in range\"\n"
      "EndSelect\n"
      "ForEach m()\n"
      "  Select MapKey(m())\n"
      "    Case \"k\" : Debug \"key\"\n"
      "  EndSelect\n"
      "Next\n");
  EXPECT_EQ(RunUnderNode(js), (Lines{"one", "in range", "key"})) << js;
}

TEST(ConvertedPrograms, BreakInsideASelectLeavesTheLoop) {
  std::string js = ConvertProgram(
      "For i = 1 To 5\n"
      "  Select i\n"
      "    Case 2\n"
      "      Break\n"
      "  EndSelect\n"
      "  Debug i\n"
      "Next\n"
      "n = 0\n"
      "Repeat\n"
      "  n + 1\n"
      "  While n < 3 : n + 1 : Wend\n"
      "  Select n\n"
      "    Case 3\n"
      "      Select 1\n"
      "        Default : Break\n"
      "      EndSelect\n"
      "  EndSelect\n"
      "ForEver\n"
      "Debug n\n"
      "While n < 10\n"
      "  n + 1\n"
      "  If n = 5 : Break : EndIf\n"
      "Wend\n"
      "Debug n\n");
  EXPECT_EQ(RunUnderNode(js), (Lines{"1", "3", "5"})) << js;
}

TEST(ConvertedPrograms, EnumerationAndStructureTogether) {
  std::string js = ConvertProgram(
      "Enumeration\n"
      "  #Small\n"
      "  #Medium\n"
      "  #Big = 10\n"
      "  #Huge\n"
      "EndEnumeration\n"
      "Enumeration Flags\n"
      "  #F1 = 1 << 2\n"
      "  #F2\n"
      "EndEnumeration\n"
      "Structure Item\n"
      "  size.i\n"
      "  name.s\n"
      "EndStructure\n"
      "Define it.Item\n"
      "it\\size = #Huge\n"
      "it\\name = \"box\"\n"
      "Debug it\\size\n"
      "Debug it\\name\n"
      "Debug #Medium + #Big\n"
      "Debug #F2\n");
  EXPECT_EQ(RunUnderNode(js), (Lines{"11", "box", "11", "5"})) << js;
}

TEST(ConvertedPrograms, TwoDimensionalDimFilledAndRead) {
  std::string js = ConvertProgram(
      "c = 7\n"
      "Dim grid.i(2, 3)\n"
      "For x = 0 To 2\n"
      "  For y = 0 To 3\n"
      "    grid(x, y) = x * 10 + y\n"
      "  Next\n"
      "Next\n"
      "Debug grid(2, 3)\n"
      "Debug grid(1, 0) + grid(0, 2)\n"
      "n = 1\n"
      "Dim last(n + 1, 2)\n"
      "last(n + 1, 2) = 5\n"
      "Debug last(2, 2)\n"
      "Debug c\n"
      "Select grid(1, 1)\n"
      "  Case grid(0, 1), grid(1, 1) : Debug \"element\"\n"
      "EndSelect\n");
  EXPECT_EQ(RunUnderNode(js), (Lines{"23", "12", "5", "7", "element"})) << js;
}

TEST(ConvertedPrograms, StaticKeepsItsValueAndLoopsRun) {
  std::string js = ConvertProgram(
      "Procedure Counter()\n"
      "  Static.i count = 5\n"
      "  count + 1\n"
      "  ProcedureReturn count\n"
      "EndProcedure\n"
      "Procedure Calls()\n"
      "  Static n\n"
      "  n + 1\n"
      "  ProcedureReturn n\n"
      "EndProcedure\n"
      "Debug Counter()\n"
      "Debug Counter()\n"
      "Calls()\n"
      "Debug Calls()\n"
      "i = 0\n"
      "While i < 3 And i <> 7\n"
      "  i + 1\n"
      "Wend\n"
      "Debug i\n"
      "Repeat\n"
      "  i - 1\n"
      "Until i = 0 Or i < 0\n"
      "Debug i\n"
      "If i <> 0\n"
      "  Debug \"no\"\n"
      "ElseIf i => 0 ; the separate > and =\n"
      "  Debug \"zero\"\n"
      "Else\n"
      "  Debug \"no\"\n"
      "EndIf\n");
  EXPECT_EQ(RunUnderNode(js), (Lines{"6", "7", "2", "3", "0", "zero"})) << js;
}

TEST(ConvertedPrograms, EveryCutOfAProgramConvertsWithoutFault) {
  // Every statement cut off anywhere, down to a bare keyword at the end of the tokens: each
  // pass stops at the end of the list.
  const std::string src =
      "Global ~ ~ g\nEnumeration Named\n#A = 1\n#B\nEndEnumeration\nStructure S\nf.S\nv\nEndStructure\n"
      "Dim d.i(2, 3)\nProcedure p(a = -1, b = \"x\")\nStatic.i s = 1\nSelect a\nCase 1, 2\nDefault\nEndSelect\n"
      "ProcedureReturn d(a, d(1, 2))\nEndProcedure\nFor i = 1 To 2 Step -1 ; c\nNext i\nWhile a = > 1\nWend\n"
      "Repeat\nUntil a <> 1\nRepeat\nForEver\nIf a = 1\nElseIf b\nElse\nEndIf\nx = @p()\nDebug x\n; c\n";
  for (size_t n = 0; n <= src.size(); ++n) {
    std::string cut = src.substr(0, n);
    Chain(cut);
    tavlen::Run run;
    run.print = [](const std::string&) {};
    Load(run.tokens, cut);
    ConvertStructures(run);
    ConvertStaticVariables(run.tokens);
    ConvertDimArrays(run.tokens);
  }
  for (const char* cut : {"Global.", "Global", "x = Global.P"}) {
    tavlen::Run run;
    run.print = [](const std::string&) {};
    Load(run.tokens, cut);
    ConvertDeclarations(run);
  }
}

}  // namespace
}  // namespace tavlen
