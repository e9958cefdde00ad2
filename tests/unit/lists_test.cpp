#include <gtest/gtest.h>

#include "converter/tokenpasses/lists.h"
#include "fw_fixture.h"

namespace tavlen {
namespace {

using fwtest::J;

std::string Lists(const std::string& source) {
  Tokens t;
  fwtest::Arrive(t, source);
  MapFrameworkNames(t, fwtest::StandardFramework());
  ConvertLinkedLists(t);
  return t.Join();
}

struct Case {
  const char* source;
  std::string expected;
};

// lst is a list of a basic type, pts one of structure Point; the line under test follows.
// The command words are told by a test a few bytes at a time: it must agree with the
// character rule on capitals, Latin-1 letters and the "." (whose bit 0x20 is set already).
TEST(LinkedLists, CommandWordsCompareAsTheLatin1RuleDoes) {
  struct WordCase {
    const char* text;
    const char* word;
    bool same;
  };
  const WordCase cases[] = {
      {"NewList", "newlist", true},           {"NEWLIST", "newlist", true},
      {"NewLisT", "newlist", true},           {"NewLisu", "newlist", false},
      {"NewMap", "newmap", true},             {"NewMa\xC1", "newmap", false},
      {"CSort.RandomizeList", "csort.randomizelist", true},
      {"CSort\x0eRandomizeList", "csort.randomizelist", false},
      {"cMap.FindMapElement", "cmap.findmapelement", true},
      {"cMap.FindMapElemenT", "cmap.findmapelement", true},
      {"cMap.FindMapElemen@", "cmap.findmapelement", false},
      {"cMap.FindMapElement ", "cmap.findmapelement", false},
      {"PreviousElement", "previouselement", true},
      {"PreviousElemen{", "previouselement", false},
      {"ForEach", "foreach", true},           {"F0rEach", "foreach", false},
      {"Abc", "abc", true},                   {"Ab[", "abz", false},
  };
  for (const WordCase& c : cases) {
    EXPECT_EQ(elements::IsAsciiWord(c.text, c.word), c.same) << c.text;
    EXPECT_EQ(elements::IsAsciiWord(c.text, c.word), passtext::IsWord(c.text, c.word)) << c.text;
  }
}

TEST(LinkedLists, SummaryForms) {
  const std::string declarations = "NewList lst.s()\nNewList pts.Point()\n";
  const std::string declared = J({"", "lst = new cLinkedList() ", "\n", "", "pts = new cLinkedList() ", "\n"});
  const Case cases[] = {
      {"x = lst()", J({"x", "=", "lst.getData()", "", ""})},
      {"lst() = x", J({"lst", "", "", ".setData(x)", ""})},
      {"pts()\\x = 1", J({"pts.getData()", "", "", "\\", "x", "=", "1"})},
      // A whole element of a list of a structure is assigned like any other.
      {"pts() = p", J({"pts", "", "", ".setData(p)", ""})},
      {"AddElement(lst())", J({"", "", "lst.AddElement()", "", "", ""})},
      {"AddElement(pts())", J({"", "", "pts.AddElement(new Point)", "", "", ""})},
      {"n = ListSize(lst())", J({"n", "=", "", "", "lst.ListSize()", "", "", ""})},
      {"SelectElement(lst(), i)", J({"", "", "lst.SelectElement(", "", "", "", "i", ")"})},
      {"DeleteElement(lst(), 1)", J({"", "", "lst.DeleteElement(", "", "", "", "1", ")"})},
      {"RandomizeList(lst())", J({"", "", "cSort.RandomizeList(lst)", "", "", ""})},
      // a range after the list stays in the call
      {"RandomizeList(lst(), 1, 3)", J({"", "", "cSort.RandomizeList(lst, ", "", "", "", "1", ",", "3", ")"})},
      {"ForEach lst()", J({"", "lst.ForEach_Init();\nwhile (lst.ForEach()) {\n", "", ""})},
      {"ForEach pts()", J({"", "pts.ForEach_Init();\nwhile (pts.ForEach()) {\n", "", ""})},
  };
  for (const Case& c : cases) EXPECT_EQ(Lists(declarations + c.source), declared + c.expected) << c.source;
}

// A rewritten text longer than the room a statement joins it in on the stack comes out whole.
TEST(LinkedLists, LongNamesAreJoinedWhole) {
  // J for texts that are no literals.
  auto j = [](std::initializer_list<std::string> texts) {
    std::string out;
    for (const std::string& text : texts) out += text + " ";
    return out;
  };
  const std::string n(130, 'q');
  const std::string declarations = "NewList " + n + ".Point()\n";
  const std::string declared = j({"", n + " = new cLinkedList() ", "\n"});
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"AddElement(" + n + "())", j({"", "", n + ".AddElement(new Point)", "", "", ""})},
      {"ForEach " + n + "()", j({"", n + ".ForEach_Init();\nwhile (" + n + ".ForEach()) {\n", "", ""})},
      {"RandomizeList(" + n + "())", j({"", "", "cSort.RandomizeList(" + n + ")", "", "", ""})},
      {n + "() = p", j({n, "", "", ".setData(p)", ""})},
  };
  for (const auto& [source, expected] : cases) EXPECT_EQ(Lists(declarations + source), declared + expected) << source;
}

TEST(LinkedLists, Declarations) {
  const Case cases[] = {
      // Both forms of a basic type; the emptied tokens go so the name meets the line end.
      {"NewList lst.s()\nx = 1", J({"", "lst = new cLinkedList() ", "\n", "x", "=", "1"})},
      {"NewList lst()\n", J({"", "lst = new cLinkedList() ", "\n"})},
      {"NEWLIST a.Point()", J({"", "a = new cLinkedList() "})},
      // Without parentheses: no structure entry, so an assignment stays a read.
      {"NewList lst\nlst() = x", J({"", "lst = new cLinkedList() ", "\n", "lst.getData()", "", "", "=", "x"})},
      // An access above its declaration (a procedure before the main code) is converted.
      {"x = lst()\nnewlist lst.i()", J({"x", "=", "lst.getData()", "", "", "\n", "", "lst = new cLinkedList() "})},
      // The name is matched in the declaration's own letter case only.
      {"NewList lst()\nx = Lst()", J({"", "lst = new cLinkedList() ", "\n", "x", "=", "Lst", "(", ")"})},
  };
  for (const Case& c : cases) EXPECT_EQ(Lists(c.source), c.expected) << c.source;
}

TEST(LinkedLists, CommandsOnUndeclaredListsAndMaps) {
  const Case cases[] = {
      {"AddElement(l())", J({"", "", "l.AddElement()", "", "", ""})},
      {"x = l()", J({"x", "=", "l", "(", ")"})},
      {"ClearList(l())", J({"", "", "l.ClearList()", "", "", ""})},
      {"ForEach m()", J({"", "m.ForEach_Init();\nwhile (m.ForEach()) {\n", "", ""})},
      // Flags after the list stay the call's argument; the separator goes.
      {"DeleteElement(l(), 1)", J({"", "", "l.DeleteElement(", "", "", "", "1", ")"})},
      {"DeleteElement(l())", J({"", "", "l.DeleteElement()", "", "", ""})},
      // Only the prefixed RandomizeList is a list command.
      {"randomizelist(l())", J({"randomizelist", "(", "l", "(", ")", ")"})},
  };
  for (const Case& c : cases) EXPECT_EQ(Lists(c.source), c.expected) << c.source;
}

TEST(LinkedLists, AssignmentOnlyAtTheStartOfAStatement) {
  const std::string decl = "NewList lst()\n";
  const std::string declared = J({"", "lst = new cLinkedList() ", "\n"});
  const Case cases[] = {
      // A comparison reads the element and keeps its "=".
      {"If lst() = 5", J({"If", "lst.getData()", "", "", "=", "5"})},
      {"x = 1 : lst() = 2", J({"x", "=", "1", "\n", "lst", "", "", ".setData(2)", ""})},
      // The value is the whole rest of the statement, closed before the comment or line end.
      {"lst() = a + b", J({"lst", "", "", ".setData(", "a", "+", "b", ")"})},
      {"lst() = a + b ; sum\ny = 1", J({"lst", "", "", ".setData(", "a", "+", "b", ")", "; sum", "\n", "y", "=", "1"})},
      {"lst() = lst() + 1", J({"lst", "", "", ".setData(", "lst.getData()", "", "", "+", "1", ")"})},
      // The ")" that closes the value completes a read of the list left open at its end,
      // after the reads before it.
      {"lst() = lst() + lst(", J({"lst", "", "", ".setData(", "lst.getData()", "", "", "+", "lst.getData()", "", ""})},
      {"lst() = f(lst(\nx = lst()", J({"lst", "", "", ".setData(", "f", "(", "lst.getData()", "", "", "\n", "x", "=",
                                       "lst.getData()", "", ""})},
  };
  for (const Case& c : cases) EXPECT_EQ(Lists(decl + c.source), declared + c.expected) << c.source;
}

TEST(LinkedLists, NothingIsEmptiedBeyondTheLine) {
  const Case cases[] = {
      {"ForEach lst\nx = 1", J({"", "lst.ForEach_Init();\nwhile (lst.ForEach()) {\n", "\n", "x", "=", "1"})},
      {"NewList\nx = 1", J({"", "\n", "x", "=", "1"})},
      {"AddElement\nx = 1", J({"", "\n", "x", "=", "1"})},
      {"NewList p.Point\nx = 1", J({"", "p = new cLinkedList() ", "\n", "x", "=", "1"})},
      {"lst() =\nx = 1", J({"lst", "(", ")", "=", "\n", "x", "=", "1"})},
  };
  for (const Case& c : cases) EXPECT_EQ(Lists(c.source), c.expected) << c.source;
}

TEST(LinkedLists, KindsOfRewrittenTokens) {
  Tokens t;
  fwtest::Arrive(t, "NewList lst()\nForEach lst()\nx = lst()");
  ConvertLinkedLists(t);
  std::vector<std::pair<std::string, int>> seen;
  for (Token* k = t.First(); k; k = k->next()) seen.emplace_back(k->Text, k->Kind);
  EXPECT_EQ(seen[0], (std::pair<std::string, int>{"", PBSC_Other}));
  EXPECT_EQ(seen[1], (std::pair<std::string, int>{"lst = new cLinkedList() ", PBSC_Identifier}));
  EXPECT_EQ(seen[4].second, PBSC_Other);  // the loop head
  EXPECT_EQ(seen[10], (std::pair<std::string, int>{"lst.getData()", PBSC_Identifier}));
}

TEST(LinkedLists, EmptyTokens) {
  Tokens t;
  ConvertLinkedLists(t);
  EXPECT_EQ(t.Join(), "");
}

}  // namespace
}  // namespace tavlen
