#include "converter/tokenpasses/declarations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/run.h"
#include "converter/tokenpasses/framework.h"
#include "converter/tokens.h"
#include "tests/unit/pass_fixture.h"

namespace tavlen {
namespace {

using namespace passtest;

// A run whose console lines are captured.
struct Captured {
  Run run;
  std::vector<std::string> lines;
  explicit Captured(const std::string& src) {
    run.print = [this](const std::string& line) { lines.push_back(line); };
    Load(run.tokens, src);
  }
};

TEST(ConvertDeclarations, KeywordsBecomeVar) {
  Captured c("Global x\nProtected y\ndefine z\nGlobal ~ ~ n = 1\nShared s");
  EXPECT_TRUE(ConvertDeclarations(c.run));
  EXPECT_EQ(c.run.tokens.Join(),
            J({"var", "x", "\n", "var", "y", "\n", "var", "z", "\n", "var", "", "", "n", "=", "1", "\n", "Shared", "s"}));
  EXPECT_TRUE(c.lines.empty());
  EXPECT_EQ(c.run.ErrorFlag, 0);
}

TEST(ConvertDeclarations, TypedKeywordIsRejected) {
  Captured c("Global a\n\n\n\n\n\n\n\n\n\n\nGlobal.Point origin\nGlobal b");
  EXPECT_FALSE(ConvertDeclarations(c.run));
  EXPECT_EQ(c.lines, (std::vector<std::string>{"", "Line 12: Typed declaration keywords are not allowed (yet)",
                                               "Not allowed: Global.Point myVar", "Better use:  Global myVar.Point",
                                               ""}));
  EXPECT_EQ(c.run.ErrorFlag, 1);
  // The walk stopped: what came before is rewritten, what follows is not.
  EXPECT_EQ(c.run.tokens.First()->Text, "var");
  EXPECT_EQ(c.run.tokens.Last()->prev()->Text, "Global");
}

TEST(ConvertStaticVariables, DeclarationAndUses) {
  const std::string first = "if (arguments.callee.";
  ExpectAll(ConvertStaticVariables, {
      // Uses spelled the same way, up to EndProcedure; other letter case stays. Without a
      // start value the variable starts at 0, on the first call only.
      {"Procedure p()\nStatic count\ncount + 1\nCount = 0\nEndProcedure\ncount = 2",
       J({"Procedure", "p", "(", ")", "\n", first + "count === undefined)", "arguments.callee.count = 0", "\n",
          "arguments.callee.count", "+", "1", "\n", "Count", "=", "0", "\n", "EndProcedure", "\n", "count", "=",
          "2"})},
      // A type on the keyword leaves emptied tokens before the name.
      {"Static ~ ~ n\nn = 1\nEndProcedure",
       J({first + "n === undefined)", "", "", "arguments.callee.n = 0", "\n", "arguments.callee.n", "=", "1", "\n",
          "EndProcedure"})},
      // A start value is assigned on the first call only.
      {"Static total ~ ~ = 5\nEndProcedure",
       J({first + "total === undefined)", "arguments.callee.total", "", "", "=", "5", "\n", "EndProcedure"})},
      // Without an EndProcedure the scan stops at the end of the tokens.
      {"Static a\na", J({first + "a === undefined)", "arguments.callee.a = 0", "\n", "arguments.callee.a"})},
      // Static alone on its line names nothing.
      {"Static\nx\nEndProcedure", J({"", "\n", "x", "\n", "EndProcedure"})},
      // A structure field of the same name is no use of the variable.
      {"Static n\n*a\\n = n\nEndProcedure",
       J({first + "n === undefined)", "arguments.callee.n = 0", "\n", "*a", "\\", "n", "=", "arguments.callee.n",
          "\n", "EndProcedure"})},
  });
}

TEST(ConvertEnumerations, CountersAcrossBlocks) {
  ExpectAll(ConvertEnumerations, {
      {"Enumeration\n#Red\n#Green\n#Blue\nEndEnumeration\nEnumeration\n#A\nEndEnumeration",
       J({"", "\n", "var Red = 0", "\n", "var Green = 1", "\n", "var Blue = 2", "\n", "", "\n", "", "\n",
          "var A = 0", "\n", ""})},
      // Named blocks go on counting.
      {"Enumeration Colors\n#R\n#G\nEndEnumeration\nEnumeration Colors\n#B\n#W\nEndEnumeration",
       J({"", "", "\n", "var R = 0", "\n", "var G = 1", "\n", "", "\n", "", "", "\n", "var B = 2", "\n", "var W = 3",
          "\n", ""})},
      // "#PB_Compiler_EnumerationValue" continues the block before it.
      {"Enumeration\n#A\nEndEnumeration\nEnumeration #PB_Compiler_EnumerationValue\n#B\nEndEnumeration",
       J({"", "\n", "var A = 0", "\n", "", "\n", "", "", "", "\n", "var B = 1", "\n", ""})},
      // Outside a block a constant only loses its "#"; a lone "#" is emptied.
      {"#Width = 10\nx = #Width", J({"Width", "=", "10", "\n", "x", "=", "Width"})},
  });
}

TEST(ConvertEnumerations, StartValueAndStep) {
  ExpectAll(ConvertEnumerations, {
      // A start value opens an unnamed block counting from it; a Step clause sets the
      // distance and leaves the text.
      {"Enumeration 5\n#A\n#B\nEndEnumeration", J({"", "", "\n", "var A = 5", "\n", "var B = 6", "\n", ""})},
      {"Enumeration -1 Step 10\n#A\n#B = 50\n#C\nEndEnumeration",
       J({"", "", "", "", "", "\n", "var A = -1", "\n", "var B", "=", "50", "\n", "var C = 60", "\n", ""})},
      {"Enumeration 0 STEP -2\n#A\n#B\nEndEnumeration",
       J({"", "", "", "", "", "\n", "var A = 0", "\n", "var B = -2", "\n", ""})},
      // A named block with a start value; the next block of that name goes on from it.
      {"Enumeration K 3\n#A\nEndEnumeration\nEnumeration K\n#B\nEndEnumeration",
       J({"", "", "", "\n", "var A = 3", "\n", "", "\n", "", "", "\n", "var B = 4", "\n", ""})},
      // The step belongs to its block: the next one counts by 1 again.
      {"Enumeration 0 Step 5\n#A\nEndEnumeration\nEnumeration #PB_Compiler_EnumerationValue\n#B\n#C\nEndEnumeration",
       J({"", "", "", "", "\n", "var A = 0", "\n", "", "\n", "", "", "", "\n", "var B = 5", "\n", "var C = 6", "\n",
          ""})},
  });
}

TEST(ConvertEnumerations, ConstantWithItsOwnValue) {
  ExpectAll(ConvertEnumerations, {
      // The constant takes its value and the ones after it count on from it.
      {"Enumeration\n#A\n#Big = 100\n#C\nEndEnumeration",
       J({"", "\n", "var A = 0", "\n", "var Big", "=", "100", "\n", "var C = 101", "\n", ""})},
      {"Enumeration\n#M = -2\n#N\nEndEnumeration", J({"", "\n", "var M", "=", "-", "2", "\n", "var N = -1", "\n", ""})},
      {"Enumeration\n#B = %101\n#I\nEndEnumeration", J({"", "\n", "var B", "=", "%101", "\n", "var I = 6", "\n", ""})},
      // An expression: the next constants count on from the constant's name; names in the
      // value lose their "#" without being declared.
      {"Enumeration\n#A\n#F = #A << 3\n#G\nEndEnumeration",
       J({"", "\n", "var A = 0", "\n", "var F", "=", "A", "<<", "3", "\n", "var G = F + 1", "\n", ""})},
      // A named block keeps the value for its next block.
      {"Enumeration K\n#X = 7\nEndEnumeration\nEnumeration K\n#Y\nEndEnumeration",
       J({"", "", "\n", "var X", "=", "7", "\n", "", "\n", "", "", "\n", "var Y = 8", "\n", ""})},
  });
}

TEST(ConvertEnumerations, HexadecimalValue) {
  // The hexadecimal step has made $10 one number token holding a call of cString.Val.
  Tokens t;
  Load(t, "Enumeration\n#H = 16\n#I\nEndEnumeration");
  for (Token* tok = t.First(); tok; tok = tok->next())
    if (tok->Text == "16") tok->Text = "cString.Val(\"$10\")";
  ConvertEnumerations(t);
  EXPECT_EQ(t.Join(), J({"", "\n", "var H", "=", "cString.Val(\"$10\")", "\n", "var I = 17", "\n", ""}));
}

TEST(ConvertStructures, ConstructorFunctions) {
  Captured c("Structure Point\nx ~ ~\ny ~ ~\nEndStructure\nStructure Segment\na.Point\nb.Point\nlabel ~ ~\nEndStructure");
  EXPECT_TRUE(ConvertStructures(c.run));
  EXPECT_EQ(c.run.tokens.Join(),
            J({"", "", "\n", "", "", "", "\n", "", "", "", "\n",
               "var Point = (function () { \nfunction Point() { \nthis.x = null;\nthis.y = null;\n} return Point;})();",
               "\n", "", "", "\n", "", "", "", "\n", "", "", "", "\n", "", "", "", "\n",
               "var Segment = (function () { \nfunction Segment() { \nthis.a = new Point;\nthis.b = new Point;\n"
               "this.label = null;\n} return Segment;})();"}));
  EXPECT_EQ(c.run.tokens.Last()->Kind, PBSC_Other);
  EXPECT_TRUE(c.lines.empty());
}

TEST(ConvertStructures, FieldWithoutTypeKeepsTheNextLine) {
  Captured c("Structure S\nx\ny ~ ~\nEndStructure");
  EXPECT_TRUE(ConvertStructures(c.run));
  EXPECT_EQ(c.run.tokens.Join(), J({"", "", "\n", "", "\n", "", "", "", "\n",
                                    "var S = (function () { \nfunction S() { \nthis.x = null;\nthis.y = null;\n} "
                                    "return S;})();"}));
}

TEST(ConvertStructures, FieldOfItsOwnTypeStartsAsNull) {
  // A node that links to another node: constructing the link would construct without end.
  Captured c("Structure Point\nx ~ ~\nEndStructure\nStructure Node\nnext.Node\nat.Point\nEndStructure");
  EXPECT_TRUE(ConvertStructures(c.run));
  EXPECT_EQ(c.run.tokens.Last()->Text,
            "var Node = (function () { \nfunction Node() { \nthis.next = null;\nthis.at = new Point;\n} "
            "return Node;})();");
}

TEST(ConvertStructures, ListFieldIsRejected) {
  Captured c("\n\n\n\n\nStructure S\nList items ~ ~ ( )\nEndStructure");
  EXPECT_FALSE(ConvertStructures(c.run));
  EXPECT_EQ(c.lines,
            (std::vector<std::string>{"", "Line 7: LinkedLists in Structures are not supported (yet)", ""}));
  EXPECT_EQ(c.run.ErrorFlag, 1);
}

TEST(ConvertDimArrays, Declarations) {
  const std::string loop = "for (var TVL_DimIndex = 0; TVL_DimIndex <= ";
  ExpectAll(ConvertDimArrays, {
      {"Dim grid(10, 20)", J({"", "", "", "", "", "", "var grid = new Array(10)\n" + loop +
                                                      "10; TVL_DimIndex ++) grid[TVL_DimIndex] = new Array(20)\n"})},
      // One dimension: the loop line with an empty inner Array, also after a two-dimensional Dim.
      {"Dim a(1, 2)\nDim row ~ ~ (5)",
       J({"", "", "", "", "", "", "var a = new Array(1)\n" + loop + "1; TVL_DimIndex ++) a[TVL_DimIndex] = new Array(2)\n",
          "\n", "", "", "", "", "", "",
          "var row = new Array(5)\n" + loop + "5; TVL_DimIndex ++) row[TVL_DimIndex] = new Array()\n"})},
      // The size and the loop bound are the whole first dimension.
      {"Dim a(n + 1)", J({"", "", "", "", "", "", "var a = new Array(n+1)\n" + loop +
                                                   "n+1; TVL_DimIndex ++) a[TVL_DimIndex] = new Array()\n"})},
      // Parentheses inside a size belong to it: the ")" that closes the "(" ends it.
      {"Dim w(Len(s) + 1)", J({"", "", "", "", "", "", "", "", "", "var w = new Array(Len(s)+1)\n" + loop +
                                                                 "Len(s)+1; TVL_DimIndex ++) w[TVL_DimIndex] = new Array()\n"})},
      {"Dim g(f(1, 2), 3)", J({"", "", "", "", "", "", "", "", "", "", "", "var g = new Array(f(1,2))\n" + loop +
                                                                 "f(1,2); TVL_DimIndex ++) g[TVL_DimIndex] = new Array(3)\n"})},
      // The inner size is the first token after the last ",".
      {"Dim c(2, 3, k + 1)",
       J({"", "", "", "", "", "", "", "", "", "",
          "var c = new Array(2)\n" + loop + "2; TVL_DimIndex ++) c[TVL_DimIndex] = new Array(k)\n"})},
      // A structure type; "var" of a Global in front stays for the final text pass.
      {"var Dim p.Point(3)", J({"var", "", "", "", "", "", "", "var p = new Array(3)\n" + loop +
                                                            "3; TVL_DimIndex ++) p[TVL_DimIndex] = new Array()\n"})},
  });
}

TEST(ConvertDimArrays, Accesses) {
  auto decl = [](const std::string& name, const std::string& size) {
    return "var " + name + " = new Array(" + size + ")\nfor (var TVL_DimIndex = 0; TVL_DimIndex <= " + size +
           "; TVL_DimIndex ++) " + name + "[TVL_DimIndex] = new Array()\n";
  };
  ExpectAll(ConvertDimArrays, {
      {"g(x, y) = 1\nDim g(5)", J({"g", "[", "x", "][", "y", "]", "=", "1", "\n", "", "", "", "", decl("g", "5")})},
      // An access inside an index is converted too; calls inside keep their parentheses.
      {"Dim a(3)\nDim b(3)\nx = a(b(1), Len(s))\ny = a()",
       J({"", "", "", "", decl("a", "3"), "\n", "", "", "", "", decl("b", "3"), "\n", "x", "=", "a", "[", "b", "[", "1",
          "]", "][", "Len", "(", "s", ")", "]", "\n", "y", "=", "a", "", ""})},
      // The brackets stop at "=" and at the line end; other letter case is another name.
      {"Dim a(3)\nA(1) = a(2", J({"", "", "", "", decl("a", "3"), "\n", "A", "(", "1", ")", "=", "a", "[", "2"})},
  });
}

TEST(ConvertDimArrays, AccessesOnSelectAndCaseLines) {
  // The Select pass runs first and puts the switch head's ") {" and a label's ":" onto the
  // access's closing parenthesis.
  Tokens t;
  Load(t, "Dim a(3)\nswitch ( a(i)\ncase a(1)\nswitch ( a()\n");
  int line = 0;
  for (Token* tok = t.First(); tok; tok = tok->next()) {
    if (tok->Kind == PBSC_NewLine) ++line;
    if (tok->Text == ")" && line > 0) tok->Text += line == 2 ? ":" : ") {";
  }
  ConvertDimArrays(t);
  EXPECT_EQ(t.Join(), J({"", "", "", "", "var a = new Array(3)\nfor (var TVL_DimIndex = 0; TVL_DimIndex <= 3; "
                                     "TVL_DimIndex ++) a[TVL_DimIndex] = new Array()\n",
                         "\n", "switch", "(", "a", "[", "i", "]) {", "\n", "case", "a", "[", "1", "]:", "\n",
                         "switch", "(", "a", "", ") {", "\n"}));
}

TEST(ConvertDimArrays, AccessWhoseParenthesisTextOnceWasLong) {
  // A long text keeps its block when it is cut short: its "(" is read there. A name as the
  // last token has nothing after it.
  Tokens t;
  Load(t, "Dim a(3)\nx = a(1)\na");
  Token* open = t.Last()->prev()->prev()->prev()->prev();
  ASSERT_EQ(open->Text, "(");
  open->Text = "( and more than twelve characters";
  open->Text.erase(1);
  ASSERT_EQ(open->Text, "(");
  ASSERT_FALSE(open->Text.in_place());
  ConvertDimArrays(t);
  EXPECT_EQ(t.Join(), J({"", "", "", "", "var a = new Array(3)\nfor (var TVL_DimIndex = 0; TVL_DimIndex <= 3; "
                                     "TVL_DimIndex ++) a[TVL_DimIndex] = new Array()\n",
                         "\n", "x", "=", "a", "[", "1", "]", "\n", "a"}));
}

TEST(MapFrameworkNamesAndDeclarations, AsThePassesInTurn) {
  MemoryFrameworkSource rows;
  rows.Function("String", "Str").Function("Data", "Read").Function("Data", "Restore").Function("System", "End");
  rows.Function("Odd", "Global").Function("Odd", "Static").Constant("Limit");
  // Function forms that move over declaration keywords, Static and Enumeration statements,
  // names that the earlier passes make, and typed keywords, some after a function form.
  const std::vector<std::string> sources = {
      "Global a\nRead Global\nRead x Global\nRead ~ ~ names(3)\nRestore Global . Define\nEnd 3 ; c\nEnd",
      "Global(1)\nStatic(2)\nx = #Limit + Str(#Limit)\nEnableExplicit\nRestore #Limit Static",
      "Procedure P()\nStatic count = 5\nStatic #x\nStatic Static\nStatic\ncount + 1 : #x = Read\n"
      "EndProcedure\ncount = 2",
      "Enumeration Static\n#A\n#B = 5\n#C = #A + ##D\nEndEnumeration\nEnumeration 3 Step -2\n#E\n# F\n#G = #EndEnumeration\n#H\n"
      "EndEnumeration\nx = #A",
      "Enumeration Colors 1\n#Red = Str(1) : #Green\nEndEnumeration\nEnumeration Colors\n#Blue\nEndEnumeration",
      "Static\nEnumeration",
      "Read",
      "Global a\nRead x\nEnd Global.Point q\nGlobal.Point r",
      "Define.Point = Str(5)",
      "Global.Str(1)",
      "Global .",
      "Read Protected . Str(1)",
      "End Str(Read) + Global",
  };
  for (const std::string& source : sources) {
    Captured each(source), fused(source);
    const bool eachOk = [&] {
      MapFrameworkNames(each.run.tokens, rows);
      if (!ConvertDeclarations(each.run)) return false;
      ConvertStaticVariables(each.run.tokens);
      ConvertEnumerations(each.run.tokens);
      return true;
    }();
    EXPECT_EQ(MapFrameworkNamesAndDeclarations(fused.run, rows), eachOk) << "source: " << source;
    EXPECT_EQ(fused.lines, each.lines) << "source: " << source;
    EXPECT_EQ(fused.run.ErrorFlag, each.run.ErrorFlag) << "source: " << source;
    if (!eachOk) continue;  // the conversion stops: the list is no longer read
    EXPECT_EQ(fused.run.tokens.Join(), each.run.tokens.Join()) << "source: " << source;
    EXPECT_EQ(fused.run.tokens.Size(), each.run.tokens.Size()) << "source: " << source;
    EXPECT_EQ(fused.run.tokens.Current(), fused.run.tokens.Last()) << "source: " << source;
  }
}

}  // namespace
}  // namespace tavlen
