#include <gtest/gtest.h>

#include "converter/tokenpasses/lists.h"
#include "converter/tokenpasses/maps.h"
#include "fw_fixture.h"

namespace tavlen {
namespace {

using fwtest::J;

std::string Maps(const std::string& source) {
  Tokens t;
  fwtest::Arrive(t, source);
  MapFrameworkNames(t, fwtest::StandardFramework());
  ConvertLinkedLists(t);
  ConvertMaps(t);
  return t.Join();
}

struct Case {
  const char* source;
  std::string expected;
};

const std::string kDeclarations = "NewMap m.s()\nNewMap pm.Point()\n";
const std::string kDeclared = J({"", "m = new cMap(); ", "\n", "", "pm = new cMap(Point); ", "\n"});

// m is a map of a basic type, pm one of structure Point; the line under test follows.
TEST(Maps, SummaryForms) {
  const Case cases[] = {
      {"x = m(key)", J({"x", "=", "m.getData2(key)", "", "", ""})},
      {"m(key) = x", J({"m", "", "", "", "", ".setData2(key, x)"})},
      // The element of a map of a structure is the assigned object itself.
      {"pm(key) = x", J({"pm", "", "", "", "", ".setData2(key, x)"})},
      {"pm(key)\\x = 1", J({"pm.getData2(key)", "", "", "", "\\", "x", "=", "1"})},
      {"x = m()", J({"x", "=", "m.getData()", "", ""})},
      {"m() = x", J({"", "", "", "", "m.setData(x)"})},
      {"AddMapElement(m(), key)", J({"", "", "m.AddMapElement(", "", "", "", "key", ")"})},
      {"If FindMapElement(m(), key)", J({"If", "", "", "m.FindMapElement(", "", "", "", "key", ")"})},
      {"x = MapKey(m())", J({"x", "=", "", "", "m.MapKey()", "", "", ""})},
      {"n = MapSize(m())", J({"n", "=", "", "", "m.MapSize()", "", "", ""})},
      {"ForEach m()", J({"", "m.ForEach_Init();\nwhile (m.ForEach()) {\n", "", ""})},
      {"m(\"a b\") = 5", J({"m", "", "", "", "", ".setData2(\"a b\", 5)"})},
  };
  for (const Case& c : cases) EXPECT_EQ(Maps(kDeclarations + c.source), kDeclared + c.expected) << c.source;
}

// A rewritten text longer than the room an access or a statement joins it in on the stack
// comes out whole.
TEST(Maps, LongNamesAndKeysAreJoinedWhole) {
  // J for texts that are no literals.
  auto j = [](std::initializer_list<std::string> texts) {
    std::string out;
    for (const std::string& text : texts) out += text + " ";
    return out;
  };
  const std::string n(130, 'q');
  const std::string k = "\"" + std::string(130, 'k') + "\"";
  const std::string declarations = "NewMap " + n + ".Point()\n";
  const std::string declared = j({"", n + " = new cMap(Point); ", "\n"});
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"x = " + n + "(" + k + ")", j({"x", "=", n + ".getData2(" + k + ")", "", "", ""})},
      {n + "(" + k + ") = " + k, j({n, "", "", "", "", ".setData2(" + k + ", " + k + ")"})},
      {n + "() = x + 1", j({"", "", "", n + ".setData(", "x", "+", "1", ")"})},
      {"x = MapKey(" + n + "())", j({"x", "=", "", "", n + ".MapKey()", "", "", ""})},
      {"FindMapElement(" + n + "(), key)", j({"", "", n + ".FindMapElement(", "", "", "", "key", ")"})},
  };
  for (const auto& [source, expected] : cases) EXPECT_EQ(Maps(declarations + source), declared + expected) << source;
}

TEST(Maps, Declarations) {
  const Case cases[] = {
      {"NewMap m()\n", J({"", "m = new cMap(); ", "\n"})},
      {"NEWMAP a.Point()", J({"", "a = new cMap(Point); "})},
      {"newmap b", J({"", "b = new cMap(); "})},
      // An access above its declaration is converted; names keep their letter case.
      {"x = m(1)\nNewMap m.i()\ny = M(1)",
       J({"x", "=", "m.getData2(1)", "", "", "", "\n", "", "m = new cMap(); ", "\n", "y", "=", "M", "(", "1", ")"})},
  };
  for (const Case& c : cases) EXPECT_EQ(Maps(c.source), c.expected) << c.source;
}

TEST(Maps, CommandsOnUndeclaredMaps) {
  const Case cases[] = {
      {"x = m(key)", J({"x", "=", "m", "(", "key", ")"})},
      {"AddMapElement(mp(), key)", J({"", "", "mp.AddMapElement(", "(", ")", "", "key", ")"})},
      // With no element read to replace, only the map's name remains of the call.
      {"n = MapSize(mp())", J({"n", "=", "", "", "mp", "", "", ""})},
      {"If FindMapElement(mp)\nx = 1", J({"If", "", "", "mp", ".FindMapElement()", "\n", "x", "=", "1"})},
  };
  for (const Case& c : cases) EXPECT_EQ(Maps(c.source), c.expected) << c.source;
}

TEST(Maps, AccessesClearTextsAndKeepKinds) {
  Tokens t;
  fwtest::Arrive(t, "NewMap m()\nm(\"k\") = 1");
  ConvertMaps(t);
  Token* key = t.Last()->prev()->prev()->prev();
  EXPECT_EQ(key->Text, "");
  EXPECT_EQ(key->Kind, PBSC_String);
  EXPECT_EQ(t.Last()->Text, ".setData2(\"k\", 1)");
  EXPECT_EQ(t.Last()->Kind, PBSC_Number);
}

TEST(Maps, AssignmentOnlyAtTheStartOfAStatement) {
  const Case cases[] = {
      {"If m(key) = 5", J({"If", "m.getData2(key)", "", "", "", "=", "5"})},
      {"If m() = 5", J({"If", "m.getData()", "", "", "=", "5"})},
      {"m(key) = a + b", J({"m", "", "", "", ".setData2(key, ", "a", "+", "b", ")"})},
      {"pm(key) = a ; c", J({"pm", "", "", "", "", ".setData2(key, a)", "; c"})},
      {"m() = a + b", J({"", "", "", "m.setData(", "a", "+", "b", ")"})},
      {"m(key) = m(other) + 1", J({"m", "", "", "", ".setData2(key, ", "m.getData2(other)", "", "", "", "+", "1", ")"})},
  };
  for (const Case& c : cases) EXPECT_EQ(Maps(kDeclarations + c.source), kDeclared + c.expected) << c.source;
}

// A key of several tokens stays in place as the argument of the call.
TEST(Maps, KeysOfSeveralTokens) {
  const Case cases[] = {
      {"x = m(a + 1)", J({"x", "=", "m.getData2(", "", "a", "+", "1", ")"})},
      {"m(a + 1) = x", J({"m", ".setData2(", "a", "+", "1", ", ", "", "x", ")"})},
      {"m(a + 1) = x + 2", J({"m", ".setData2(", "a", "+", "1", ", ", "", "x", "+", "2", ")"})},
      {"pm(a + 1) = x", J({"pm", ".setData2(", "a", "+", "1", ", ", "", "x", ")"})},
      // A call in the key ends at its own ")".
      {"x = m(Str(i))", J({"x", "=", "m.getData2(", "", "cString.Str", "(", "i", ")", ")"})},
      {"m(Str(i)) = 5", J({"m", ".setData2(", "cString.Str", "(", "i", ")", ", ", "", "5", ")"})},
      // A nested access in the key is converted too.
      {"x = m(m(k))", J({"x", "=", "m.getData2(", "", "m.getData2(k)", "", "", "", ")"})},
      {"x = m(lst())\nNewList lst()", J({"x", "=", "m.getData2(", "", "lst.getData()", "", "", ")", "\n", "",
                                         "lst = new cLinkedList() "})},
  };
  for (const Case& c : cases) EXPECT_EQ(Maps(kDeclarations + c.source), kDeclared + c.expected) << c.source;
}

TEST(Maps, NothingIsClearedBeyondTheLine) {
  const Case cases[] = {
      {"NewMap\nx = 1", J({"", "\n", "x", "=", "1"})},
      {"x = m(a\ny = 1", J({"x", "=", "m", "(", "a", "\n", "y", "=", "1"})},
      {"m(k) =\ny = 1", J({"m.getData2(k)", "", "", "", "=", "\n", "y", "=", "1"})},
      {"x = MapKey(m\ny = 1", J({"x", "=", "", "", "m", "\n", "y", "=", "1"})},
  };
  for (const Case& c : cases) EXPECT_EQ(Maps("NewMap m()\n" + std::string(c.source)),
                                         J({"", "m = new cMap(); ", "\n"}) + c.expected) << c.source;
}

TEST(Maps, CommandPrefixInAnotherCase) {
  Tokens t;
  fwtest::Arrive(t, "NewMap m()\nx = MapSize(m())");
  MapFrameworkNames(t, MemoryFrameworkSource().Function("map", "MapSize"));
  ConvertMaps(t);
  EXPECT_EQ(t.Join(), J({"", "m = new cMap(); ", "\n", "x", "=", "", "", "m.cmap.MapSize()", "", "", ""}));
}

// The tokens a command statement moves over are not taken for commands of their own, even
// when one of them names a command.
TEST(Maps, CommandsPassedOverByAStatement) {
  EXPECT_EQ(Maps("AddMapElement(x MapKey(y))"), J({"", "", "x.AddMapElement(", "cMap.MapKey", "(", "", ")", ")"}));
}

TEST(Maps, EmptyTokens) {
  Tokens t;
  ConvertMaps(t);
  EXPECT_EQ(t.Join(), "");
}

}  // namespace
}  // namespace tavlen

namespace tavlen {
namespace {

size_t LineEnds(const Tokens& t) {
  size_t n = 0;
  for (const Token* k = t.First(); k; k = k->next()) n += k->Kind == PBSC_NewLine;
  return n;
}

// Each line of a program, cut anywhere and followed by the rest of the program, goes
// through the three passes without swallowing a line end or reaching past the tokens' end.
TEST(Maps, CutLinesKeepTheirLineEnds) {
  const std::vector<std::string> lines = {
      "NewList lst.s()", "NewList pts.Point()", "NewMap m.i()", "NewMap pm.Point()", "lst() = a + b",
      "x = lst()", "AddElement(pts())", "SelectElement(lst(), 2)", "RandomizeList(lst())", "ForEach m()",
      "m(\"k\") = 1", "m(a + 1) = m(Str(x)) + 2", "x = MapKey(m())", "If FindMapElement(m(), \"k\")",
      "m() = 3", "AddMapElement(pm(), k)", "Read.s v$", "Restore L ; c", "End 1"};
  MemoryFrameworkSource rows(fwtest::StandardFramework());
  rows.Function("Common", "Read").Function("Common", "Restore").Function("Common", "End");
  for (size_t i = 0; i < lines.size(); ++i) {
    for (size_t cut = 0; cut <= lines[i].size(); ++cut) {
      std::string program;
      for (size_t j = 0; j < lines.size(); ++j) program += (j == i ? lines[j].substr(0, cut) : lines[j]) + "\n";
      Tokens t;
      fwtest::Arrive(t, program);
      const size_t before = LineEnds(t);
      MapFrameworkNames(t, rows);
      ConvertLinkedLists(t);
      ConvertMaps(t);
      ASSERT_EQ(LineEnds(t), before) << lines[i].substr(0, cut);
      // Without a line end after it the same cut line ends the tokens safely.
      fwtest::Arrive(t, lines[i].substr(0, cut));
      MapFrameworkNames(t, rows);
      ConvertLinkedLists(t);
      ConvertMaps(t);
    }
  }
}

}  // namespace
}  // namespace tavlen
