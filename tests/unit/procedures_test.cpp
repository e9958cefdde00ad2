#include "converter/tokenpasses/procedures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/tokenpasses/convert.h"
#include "converter/tokens.h"
#include "tests/unit/pass_fixture.h"

namespace tavlen {
namespace {

using namespace passtest;

std::string Default(const std::string& name, const std::string& value) {
  return "if (typeof " + name + " === \"undefined\" || " + name + " === null) " + name + " = " + value + ";\r\n";
}

TEST(ConvertProcedures, HeadsAndDefaults) {
  ExpectAll(ConvertProcedures, {
      {"Procedure ~ ~ Greet(name ~ ~, greeting ~ ~ = \"Hello\")",
       J({"function", "", "", "Greet", "(", "name", "", "", ",", "greeting", "", "", "", "",
          ") {\r\n" + Default("greeting", "\"Hello\"")})},
      {"Procedure Tick()\nProcedureReturn x\nEndProcedure",
       J({"function", "Tick", "(", ") {\r\n", "\n", "return", "x", "\n", "}"})},
      {"ProcedureDLL a()\nprocedurecdll b(n = 2, m = 3.5)",
       J({"function", "a", "(", ") {\r\n", "\n", "function", "b", "(", "n", "", "", ",", "m", "", "",
          ") {\r\n" + Default("n", "2") + Default("m", "3.5")})},
      // A signed default and a constant's converted text are defaults too.
      {"Procedure f(a = -1, b = + 2, flag = true, c = Limit)",
       J({"function", "f", "(", "a", "", "", "", ",", "b", "", "", "", ",", "flag", "", "", ",", "c", "", "",
          ") {\r\n" + Default("a", "-1") + Default("b", "+2") + Default("flag", "true") +
              Default("c", "Limit")})},
      // A default goes on to the "," or ")" that ends its parameter, parentheses counted.
      {"Procedure s(t, flags = Bold | Italic, h = (2 * 3), m = Max(1, 2))",
       J({"function", "s", "(", "t", ",", "flags", "", "", "", "", ",", "h", "", "", "", "", "", "", ",", "m",
          "", "", "", "", "", "", "",
          ") {\r\n" + Default("flags", "Bold | Italic") + Default("h", "( 2 * 3 )") +
              Default("m", "Max ( 1 , 2 )")})},
      // Parameters without defaults, calls after the head and other procedure keywords stay.
      {"Procedure g(x, y)\nz = g(1, 2)\nProcedureC h(k = 1)",
       J({"function", "g", "(", "x", ",", "y", ") {\r\n", "\n", "z", "=", "g", "(", "1", ",", "2", ")", "\n",
          "ProcedureC", "h", "(", "k", "=", "1", ")"})},
  });
}

TEST(ConvertProcedures, StructuredParameterKeepsItsDefault) {
  // The structured-variable step has emptied the "." and cleared the type name, which stays
  // an identifier.
  Tokens t;
  Load(t, "Procedure s(p ~ Point = 0, q = 1)");
  for (Token* tok = t.First(); tok; tok = tok->next())
    if (tok->Text == "Point") Tokens::ClearText(*tok);
  ConvertProcedures(t);
  EXPECT_EQ(t.Join(), J({"function", "s", "(", "p", "", "", "", "", ",", "q", "", "",
                         ") {\r\n" + Default("p", "0") + Default("q", "1")}));
}

TEST(ConvertDebug, Statements) {
  ExpectAll(ConvertDebug, {
      {"Debug x\n", J({"cDebugger.Debug (", "x)", "\n"})},
      {"Debug x ; note\n", J({"cDebugger.Debug (", "x) ", "; note", "\n"})},
      {"Debug\n", J({"cDebugger.Debug ()", "\n"})},
      {"DEBUG x, 2\n", J({"cDebugger.DEBUG (", "x", ",", "2)", "\n"})},
      // Two statements on one line, split by the colon pass, are closed one by one.
      {"Debug a\nDebug b\n", J({"cDebugger.Debug (", "a)", "\n", "cDebugger.Debug (", "b)", "\n"})},
      // The closing parenthesis goes onto an emptied last token as well.
      {"Debug s ~ ~\n", J({"cDebugger.Debug (", "s", "", ")", "\n"})},
      // A Debug on the last line, without a line end after it, is closed too.
      {"x = 1\nDebug x + 1", J({"x", "=", "1", "\n", "cDebugger.Debug (", "x", "+", "1)"})},
  });
}

TEST(RemoveAddressOperators, Addresses) {
  ExpectAll(RemoveAddressOperators, {
      {"p = @x + @y", J({"p", "=", "", "x", "+", "", "y"})},
      {"cb = @MyProc()", J({"cb", "=", "", "MyProc", "", ""})},
      {"r = @Calc(5)", J({"r", "=", "", "Calc", "(", "5", ")"})},
      {"@", J({""})},
      {"q = @a, @b", J({"q", "=", "", "a", ",", "", "b"})},
  });
}

TEST(ConvertComments, OutsideRawBlocks) {
  ExpectAll(ConvertComments, {
      {"; note\nx = 1 ; end", J({"// ; note", "\n", "x", "=", "1", "// ; end"})},
      {"; before\ntvl_converter_begin_raw\n; alert(1);\nTVL_CONVERTER_END_RAW\n; after",
       J({"// ; before", "\n", "tvl_converter_begin_raw", "\n", "; alert(1);", "\n", "TVL_CONVERTER_END_RAW", "\n",
          "// ; after"})},
      // A block that is never closed lasts to the end; a string naming a marker opens nothing.
      {"s = \"TVL_Converter_Begin_Raw\" ; a\nTVL_Converter_Begin_Raw\n; b",
       J({"s", "=", "\"TVL_Converter_Begin_Raw\"", "// ; a", "\n", "TVL_Converter_Begin_Raw", "\n", "; b"})},
  });
}

TEST(StructuredVariablesAndProcedures, AsThePassesInTurn) {
  ExpectAsInTurn(StructuredVariablesAndProcedures, {StructuredVariables, ConvertProcedures},
                 {"Procedure P(a.Point, b = -1, c.s = \"x\", d.i = #Top)\nx.Point\nEndProcedure",
                  "Procedure Q(p.Point = 3, n.Point)\nProcedureReturn n.Point\nEndProcedure",
                  "ProcedureDLL R(a = + 2 . b)\nf(x.Point)\nx.Point", "Procedure S(a = ."});
}

}  // namespace
}  // namespace tavlen
