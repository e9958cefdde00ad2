#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "converter/run.h"
#include "converter/tokenpasses/convert.h"
#include "converter/tokenpasses/framework.h"
#include "converter/tokenpasses/procedures.h"
#include "tests/unit/pass_fixture.h"

namespace tavlen {
namespace {

using Rewrite = void (*)(Tokens&);

// The source through one rewrite alone, joined as the driver joins.
std::string Apply(Rewrite rewrite, const std::string& source) {
  Tokens t;
  t.Refill(source);
  rewrite(t);
  return t.Join();
}

struct Case {
  std::string source;
  std::string joined;
};

void ExpectAll(Rewrite rewrite, const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(Apply(rewrite, c.source), c.joined) << "source: " << c.source;
}

TEST(ConvertRewrites, ColonSplit) {
  ExpectAll(ColonSplit, {
                            {"a = 1 : b = 2", "a = 1 \n b = 2 "},
                            {"x = \":\" ; a:b", "x = \":\" ; a:b "},  // inside a string or comment it stays
                        });
  Tokens t;
  t.Refill("a:b");
  ColonSplit(t);
  t.Select(1);
  EXPECT_EQ(t.Current()->Kind, PBSC_NewLine);
}

TEST(ConvertRewrites, LineContinuation) {
  ExpectAll(LineContinuation, {
                                  {"f(a,\nb)", "f ( a , b ) "},
                                  {"x = a AND\nb", "x = a AND b "},
                                  {"x = a or\n\n\nb", "x = a or b "},  // every line end in a row goes
                                  {"x = a +\nb", "x = a + b "},
                                  {"x = a |\nb", "x = a | b "},
                                  {"x = a XOr\nb", "x = a XOr b "},
                                  {"x = a -\nb", "x = a - \n b "},
                                  {"x = a &\nb", "x = a & \n b "},
                                  {"\nx", "\n x "},  // the first token has nothing before it
                                  {"x = \",\"\nb", "x = \",\" \n b "},
                              });
}

TEST(ConvertRewrites, ConstantTexts) {
  ExpectAll(ConstantTexts, {
                               {"s = #CRLF$", "s = cString.Chr(13) + cString.Chr(10) "},
                               {"s = #crlf$", "s = cString.Chr(13) + cString.Chr(10) "},
                               {"s = #LFCR$", "s = cString.Chr(10) + cString.Chr(13) "},
                               {"n = #TAB", "n = 9 "},
                               {"s = #TAB$", "s = cString.Chr(9) "},
                               {"s = #DQUOTE$ + #DoubleQuote$", "s = cString.Chr(34) + cString.Chr(34) "},
                               {"s = #DEL$ + #ESC$ + #SOH$", "s = cString.Chr(127) + cString.Chr(27) + cString.Chr(1) "},
                               {"p = #NUL : q = #Null$", "p = null : q = null "},
                               {"b = #True Or #False", "b = true Or false "},
                               {"r = #PI", "r = Math.PI "},
                               {"c = #MyConst$ + #PB_Any", "c = #MyConst$ + #PB_Any "},
                               {"s = \"#tab\"", "s = \"#tab\" "},
                           });
  // Every one-character constant of the table.
  const std::vector<std::pair<std::string, int>> codes = {
      {"ack", 6},  {"bel", 7},  {"bs", 8},   {"can", 24}, {"cr", 13},  {"dc1", 17}, {"dc2", 18},
      {"dc3", 19}, {"dc4", 20}, {"del", 127}, {"dle", 16}, {"doublequote", 34}, {"dquote", 34},
      {"em", 25},  {"enq", 5},  {"eot", 4},  {"esc", 27}, {"etb", 23}, {"etx", 3},  {"ff", 12},
      {"fs", 28},  {"gs", 29},  {"ht", 9},   {"lf", 10},  {"nak", 21}, {"rs", 30},  {"si", 15},
      {"so", 14},  {"soh", 1},  {"stx", 2},  {"sub", 26}, {"tab", 9},  {"us", 31},  {"vt", 11},
  };
  for (const auto& [name, code] : codes)
    EXPECT_EQ(Apply(ConstantTexts, "#" + name + "$"), "cString.Chr(" + std::to_string(code) + ") ") << name;
  Tokens t;
  t.Refill("#TAB");
  ConstantTexts(t);
  EXPECT_EQ(t.First()->Kind, PBSC_Identifier);
}

TEST(ConvertRewrites, PointerStringDebuggerDeclareBool) {
  ExpectAll(PointerAndStringSuffixes, {
                                          {"*name$ = a$", "name = a "},
                                          {"x = a * *p", "x = a * p "},
                                          {"s = \"$\"", "s = \"$\" "},
                                      });
  ExpectAll(DebuggerStatement, {{"CallDebugger", "debugger "}, {"CALLDEBUGGER : x", "debugger : x "},
                                {"CallDebuggerNow", "CallDebuggerNow "}});
  ExpectAll(DeclareLines, {
                              {"Declare.s Greet(name.s)\nx = 1", "         \n x = 1 "},
                              {"x = 1\nDECLARE f(a)", "x = 1 \n      "},  // no line end: to the end
                              {"DeclareModule m\n", "DeclareModule m \n "},
                          });
  ExpectAll(BoolRemoval, {
                             {"b = Bool(x > 1)", "b =  ( x > 1 ) "},
                             {"b = BOOL(x)", "b =  ( x ) "},
                             // Inside Bool, "=" and "<>" compare; the "=" of the assignment stays.
                             {"b = Bool(x = 1 Or (y <> 2 And z = > 3))", "b =  ( x == 1 Or ( y != 2 And z >=  3 ) ) "},
                             {"b = Bool(f(a) = 2) = c", "b =  ( f ( a ) == 2 ) = c "},
                             {"b = Bool x = 1", "b =  x = 1 "},
                         });
}

TEST(ConvertRewrites, IncrementStatements) {
  ExpectAll(IncrementStatements, {
                                     {"x = 0\nx + 1", "x = 0 \n x += 1 "},
                                     {"x = 0\ncount - 2 * n", "x = 0 \n count -= 2 * n "},
                                     {"x + 1", "x + 1 "},  // first line: no line end before it
                                     {"x = 0\ny = x + 1", "x = 0 \n y = x + 1 "},
                                     {"x = 0\ny = -1", "x = 0 \n y = - 1 "},
                                     {"x = 0\n= + 1", "x = 0 \n = + 1 "},
                                     {"\n+", "\n + "},
                                     // A keyword before the sign starts an expression, not an increment.
                                     {"x = 0\nProcedureReturn -1", "x = 0 \n ProcedureReturn - 1 "},
                                     {"x = 0\nDebug -x", "x = 0 \n Debug - x "},
                                     {"x = 0\nCase -1", "x = 0 \n Case - 1 "},
                                     {"x = 0\nEnumeration -1", "x = 0 \n Enumeration - 1 "},
                                 });
}

TEST(ConvertRewrites, StringsSwitchesNumbers) {
  ExpectAll(StringBackslashes, {{"p = \"C:\\temp\"", "p = \"C:\\\\temp\" "},
                                {"x = a \\ b ; c:\\d", "x = a \\ b ; c:\\d "}});
  ExpectAll(DebuggerSwitches, {{"EnableDebugger", "cDebugger.EnableDebugger() "},
                               {"disabledebugger", "cDebugger.disabledebugger() "},
                               {"ENABLEDEBUGGER\n", "cDebugger.ENABLEDEBUGGER() \n "}});
  ExpectAll(HexadecimalNumbers, {{"x = $FF + 10", "x = cString.Val(\"$FF\") + 10 "},
                                 {"s = \"$FF\"", "s = \"$FF\" "},
                                 // a binary number is read by the same call; "%" after an operand is the modulo
                                 {"x = %1010 + a % 2", "x = cString.Val(\"%1010\") + a % 2 "}});
  ExpectAll(CharacterConstants, {{"x = 'A' + 1", "x = 65 + 1 "},
                                 {"x = '\xe9'", "x = 233 "},
                                 {"s = \"'A'\"", "s = \"'A'\" "},
                                 {"x = 'AB'", "x = 'AB' "}});
}

TEST(ConvertRewrites, TypeSuffixes) {
  ExpectAll(TypeSuffixes, {
                              {"Define a.s, b.I", "Define a   , b   "},
                              {"Define p.Point, s", "Define p . Point , s "},  // s is no suffix here
                              {"x = s", "x = s "},
                          });
}

TEST(ConvertRewrites, StructuredVariables) {
  // As the chain runs it: after the type suffixes.
  auto both = [](Tokens& t) {
    TypeSuffixes(t);
    StructuredVariables(t);
  };
  std::vector<Case> cases = {
      {"Define p.Point, s.s", "Define p   = new Point() , s   "},
      {"Define p.Point, i", "Define p   = new Point() , i "},
      {"Procedure f(p.Point, n.i)", "Procedure f ( p   , n   ) "},
      // The first ")" ends the parentheses, a line end does too.
      {"f(g(1), p.Point)", "f ( g ( 1 ) , p   = new Point() ) "},
      {"f(a\np.Point", "f ( a \n p   = new Point() "},
      // given a value, the variable takes it instead of a new object
      {"*p.Point = @a\nq.Point = *p", "*p   = @ a \n q   = *p "},
  };
  for (const Case& c : cases) {
    Tokens t;
    t.Refill(c.source);
    both(t);
    EXPECT_EQ(t.Join(), c.joined) << c.source;
  }
  Tokens t;
  t.Refill("f(p.Point)");
  both(t);
  t.Select(4);
  EXPECT_EQ(t.Current()->Kind, PBSC_Identifier);  // a cleared name keeps its kind
}

TEST(ConvertRewrites, KeywordsAndOperators) {
  ExpectAll(KeywordsAndOperators, {
                                      {"If a AND Not b Or c", "If a && ! b || c "},
                                      {"x = TRUE : y = False", "x = true : y = false "},
                                      {"BREAK\nContinue", "break \n continue "},
                                      {"x = p\\x", "x = p . x "},
                                      {"x = a | b XOr c % 2 ! d", "x = a | b XOr c % 2 ! d "},
                                      {"s = \"and\" ; or", "s = \"and\" ; or "},
                                      // "&" is bitwise in both languages
                                      {"x = a & $F", "x = a & $F "},
                                  });
}

// The one walk gives the list that the rewrites give one after the other over the whole list,
// also where they meet: on one token, across a ":" or a joined line, after a Declare or a Bool.
TEST(ConvertRewrites, LinePassesAsTheRewritesInTurn) {
  passtest::ExpectAsInTurn(LinePasses,
                           {ColonSplit, LineContinuation, ConstantTexts, PointerAndStringSuffixes, DebuggerStatement,
                            DeclareLines, BoolRemoval, IncrementStatements, StringBackslashes, DebuggerSwitches,
                            HexadecimalNumbers, CharacterConstants, TypeSuffixes},
                           {
      "x + 1 : y - 2 : z.l + 1\nProcedureReturn -1 : Case + 2\n",
      "a = f(1,\n  2) + \n\n 3 | Bool(b = c Or\n d <> e) : x + 1\n",
      "Declare$ g(a.s = \"\\x\") : w + 1\nDeclare f(Bool(a = b))\n*p.l = $FF + 'A' + %101 : EnableDebugger\n",
      "q = Bool(Bool(a => b) = c) + #CRLF$ + #tab : s$.s = \"a\\b\"\n#PI : CallDebugger : DisableDebugger$\n",
      ": : x\n,\n+ 1\n.l\nv.w : .d + 1",
      "",
      "Declare",
      "Bool(",
      // What stands before a Declare on its line still has every step.
      "x + 1 Declare f(a.l)\nq.w = Bool(a = b) Declare\n",
      // Strings and numbers before and after a Declare; long texts (held apart from the token).
      "\"a\\b\" + $FF Declare \"c\\d\" $EE 'B' %1\n\"a long text with a \\ in it\" + $FFFFFFFFFFFFFFFF\n",
      "*averyverylongname$ + 1 : #doublequote$ : v.averyverylongname$ : ENABLEDEBUGGER : s.D$\n",
      // A sign after a name that a joined line puts at the start of a line.
      "x\nand\n+ 1\nOr\n- 2\n,\n.l + 1\nb,\n+ 1\n",
  });
}

// The same for the walk that takes Debug, the address operator, comments and keywords: a Debug
// call closed on a token that the address step then reads, "@" next to line ends and at the end.
TEST(ConvertRewrites, DebugAddressesCommentsAndKeywordsAsThePassesInTurn) {
  passtest::ExpectAsInTurn(DebugAddressesCommentsAndKeywords,
                           {ConvertDebug, RemoveAddressOperators, ConvertComments, KeywordsAndOperators}, {
      "Debug @f()\nDebug @f(\nx = @a And Not b ; c\nDebug a Or b ; d\n",
      "@\n@ @ x ( )\n@ y\n(\n)\nTVL_Converter_Begin_Raw\n; raw\nTVL_Converter_End_Raw\n; not raw\na\\b = True",
      "Debug True\n@ g ( ) Debug @h(",
      "@",
      "@ a",
      "@ a (",
      "Debug (",
      // "@" tokens that an earlier "@" steps over, and "@" that a Debug call closes.
      "@ @ @ x ( ) @ ( ) @\n@ a ( @ ) @ b\nDebug x @\n@ f ( )\nDebug @ ; c\n@@ @",
      "",
  });
}

TEST(ConvertToJavaScript, EmptyInputGivesEmptyText) {
  tavlen::Run run;
  MemoryFrameworkSource none;
  run.framework = &none;
  EXPECT_EQ(ConvertToJavaScript(run, ""), "");
}

TEST(ConvertToJavaScript, ChainOverOneRefill) {
  tavlen::Run run;
  MemoryFrameworkSource none;
  run.framework = &none;
  // CR LF becomes LF; every rewrite sees what the ones before it left.
  EXPECT_EQ(ConvertToJavaScript(run, "x = 1\r\nx + 1 : y - 2\r\n"), "x = 1 \n x += 1 \n y -= 2 \n ");
  EXPECT_EQ(ConvertToJavaScript(run, "s.s = #CRLF$ + \"a\\b\"\n"),
            "s   = cString.Chr(13) + cString.Chr(10) + \"a\\\\b\" \n ");
  EXPECT_EQ(ConvertToJavaScript(run, "a = $10 +\n  CallDebugger\n"), "a = cString.Val(\"$10\") + debugger \n ");
  EXPECT_EQ(ConvertToJavaScript(run, "Declare f()\nx = 1"), "    \n x = 1 ");
}

// Whole statements through the chain: each pass sees what the ones before it left.
TEST(ConvertToJavaScript, PassesInTheirOrder) {
  const std::vector<Case> cases = {
      // ":" ends statements before the increment and the If block see them; And and Not reach
      // the If block as operators.
      {"If a And Not b : x + 1 : EndIf\n", "if ( a && ! b) { \n x += 1 \n } \n "},
      // Type suffixes and structured parameters are gone before the procedure head is built.
      {"Procedure f(p.Point, n.i = 5)\nProcedureReturn -1\nEndProcedure\n",
       "function f ( p   , n     ) {\r\nif (typeof n === \"undefined\" || n === null) n = 5;\r\n \n return - 1 \n } \n "},
      // The framework names come before the list pass, the backslashes before the comments.
      {"NewList l.s()\nAddElement(l()) : l() = \"a\\b\"\nForEach l()\n  Debug l() ; show\nNext\n",
       " l = new cLinkedList()  \n   l.AddElement()    \n l   .setData(\"a\\\\b\")  \n  l.ForEach_Init();\n"
       "while (l.ForEach()) {\n   \n cDebugger.Debug ( l.getData()  )  // ; show \n } \n "},
      {"x = Len(s$) & $F\n", "x = cString.Len ( s ) & cString.Val(\"$F\") \n "},
  };
  for (const Case& c : cases) {
    tavlen::Run run;
    MemoryFrameworkSource framework;
    framework.Function("String", "Len");
    run.framework = &framework;
    EXPECT_EQ(ConvertToJavaScript(run, c.source), c.joined) << c.source;
  }
}

TEST(ConvertToJavaScript, RejectedDeclarationStopsTheChain) {
  const std::vector<Case> cases = {  // the source, and how its message begins
      {"If a And b\nGlobal.Point origin\nEndIf\n", "Line 2: Typed declaration"},
      {"If a And b\nStructure S\nList items.s()\nEndStructure\nEndIf\n", "Line 3: LinkedLists"},
  };
  for (const auto& [source, message] : cases) {
    tavlen::Run run;
    MemoryFrameworkSource none;
    run.framework = &none;
    std::vector<std::string> printed;
    run.print = [&](const std::string& line) { printed.push_back(line); };
    EXPECT_EQ(ConvertToJavaScript(run, source), "") << source;
    EXPECT_EQ(run.ErrorFlag, 1);
    ASSERT_GE(printed.size(), 3u);
    EXPECT_EQ(printed[1].rfind(message, 0), 0u) << printed[1];
    // No later pass ran: the keyword and If rewrites left the first line as written.
    EXPECT_EQ(run.tokens.First()->Text, "If");
    EXPECT_EQ(run.tokens.First()->next()->next()->Text, "And");
  }
}

bool Stop(Run&) { return false; }
bool MarkFirst(Run& run) {
  run.tokens.First()->Text = "ran";
  return true;
}

TEST(ConvertToJavaScript, StoppingPassEndsTheChain) {
  tavlen::Run run;
  run.tokens.Refill("x");
  const TokenPass passes[] = {{"stop", Stop}, {"after", MarkFirst}};
  EXPECT_FALSE(RunTokenPasses(run, passes));
  EXPECT_EQ(run.tokens.First()->Text, "x");
  const TokenPass go[] = {{"after", MarkFirst}};
  EXPECT_TRUE(RunTokenPasses(run, go));
  EXPECT_EQ(run.tokens.First()->Text, "ran");
}

}  // namespace
}  // namespace tavlen
