// Whole programs with lists, maps, data sections and framework functions: converted from
// the source text to the finished script and run under node with the real framework from
// the runtime folder and the real framework.db rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/directives.h"
#include "converter/finish.h"
#include "converter/run.h"
#include "converter/textpasses.h"
#include "converter/tokenpasses/convert.h"
#include "converter/tokenpasses/framework.h"
#include "platform/platform.h"
#include "tests/unit/node_run.h"

namespace tavlen {
namespace {

using Lines = std::vector<std::string>;

// The source as the run turns it into the finished script.
std::string Script(const std::string& source) {
  // Runs the text and token passes in the driver's order, except for include resolution and
  // compiler-info analysis, which these sources do not need.
  Run run;
  run.print = [](const std::string&) {};
  const std::string db = std::string(TAVLEN_APP_DIR) + "/framework.db";
  // A missing or empty database gives no rows and raises no error, which would leave names
  // unmapped without saying so. This check makes such a build problem show up directly.
  EXPECT_GT(platform::FileSize(db), 0) << "the build makes " << db;
  const SqliteFrameworkSource framework(db);
  std::string code = RemoveMacroAndCommentBlocks(run, source);
  code = ConvertDataSections(run, code);
  code = StripDataSections(run, code);
  // framework is local to this function. It is used by ConvertToJavaScript, which returns before
  // framework goes out of scope.
  run.framework = &framework;
  code = ConvertToJavaScript(run, code);
  EXPECT_FALSE(code.empty());
  code = UncommentRawBlocks(run, code);
  // MarkConverterComments leaves its tokens in run, and FinishJavaScript reads them from there.
  // Both calls must therefore use the same Run, in this order.
  MarkConverterComments(run, code);
  return FinishJavaScript(run);
}

// What the script prints through Debug, one line per call, run after the framework's files
// in the order in which the page loads them.
Lines RunUnderNode(const std::string& script) {
  // An exception that is a TVL_EndOfProgram is ignored, so the program's output up to that point
  // counts as the result. Any other uncaught exception is printed and exits with code 3. The
  // typeof check keeps the handler from failing if that name is not defined.
  std::string program =
      "process.on('uncaughtException', function (e) {\n"
      "  if (typeof TVL_EndOfProgram === 'function' && e instanceof TVL_EndOfProgram) return;\n"
      "  console.error(e); process.exit(3);\n"
      "});\n" +
      noderun::FrameworkScripts();
  // The script comes after the framework files, so every framework name it uses is already defined
  // when it runs.
  program += script;
  return noderun::RunScript(program, {}, script);
}

// Trace: the list holds 10, 20, 30 and 40, and size 4 is printed. The first element becomes 11.
// The sum is 11 + 20 + 30 + 40 = 101. SelectElement with index 2 reaches 30, so the index counts
// from zero. Deleting it leaves 3 elements, the last one is 40, and clearing the list leaves 0.
TEST(FrameworkPrograms, ListOfNumbers) {
  std::string js = Script(
      "NewList values.i()\n"
      "For i = 1 To 4\n"
      "  AddElement(values())\n"
      "  values() = i * 10\n"
      "Next\n"
      "Debug ListSize(values())\n"
      "FirstElement(values())\n"
      "values() = values() + 1\n"
      "If values() = 11\n"
      "  Debug \"first is 11\"\n"
      "EndIf\n"
      "Debug values()\n"
      "sum = 0\n"
      "ForEach values()\n"
      "  sum = sum + values()\n"
      "Next\n"
      "Debug sum\n"
      "SelectElement(values(), 2)\n"
      "Debug values()\n"
      "DeleteElement(values())\n"
      "Debug ListSize(values())\n"
      "LastElement(values()) : Debug values()\n"
      "ClearList(values())\n"
      "Debug ListSize(values())\n");
  EXPECT_EQ(RunUnderNode(js), (Lines{"4", "first is 11", "11", "101", "30", "3", "40", "0"})) << js;
}

// The points are (1,1), (2,4) and (3,9), so the total is 6 + 14 = 20. RandomizeList comes after
// the sum and only its size is printed, so the expected lines do not depend on the order it gives.
TEST(FrameworkPrograms, ListOfStructures) {
  std::string js = Script(
      "Structure Point\n"
      "  x.i\n"
      "  y.i\n"
      "EndStructure\n"
      "NewList pts.Point()\n"
      "For i = 1 To 3\n"
      "  AddElement(pts())\n"
      "  pts()\\x = i\n"
      "  pts()\\y = i * i\n"
      "Next\n"
      "total = 0\n"
      "ForEach pts()\n"
      "  total = total + pts()\\x + pts()\\y\n"
      "Next\n"
      "Debug total\n"
      "RandomizeList(pts())\n"
      "Debug ListSize(pts())\n");
  EXPECT_EQ(RunUnderNode(js), (Lines{"20", "3"})) << js;
}

// Trace: the map holds apple 3, pear 5, "n7" 14 and "8" 99. After FindMapElement, pear is the
// current element, so MapKey prints pear and pear becomes 50. Adding plum with 1 makes the sum 3 +
// 50 + 14 + 99 + 1 = 167.
TEST(FrameworkPrograms, MapsWithKeysOfOneAndOfSeveralTokens) {
  std::string js = Script(
      "NewMap price.i()\n"
      "price(\"apple\") = 3\n"
      "price(\"pear\") = price(\"apple\") + 2\n"
      "k = 7\n"
      "price(\"n\" + Str(k)) = k * 2\n"
      "price(Str(k + 1)) = 99\n"
      "Debug price(\"pear\")\n"
      "Debug price(\"n\" + Str(k))\n"
      "Debug price(Str(8))\n"
      "If price(\"apple\") = 3\n"
      "  Debug \"apple is 3\"\n"
      "EndIf\n"
      "Debug price(\"apple\")\n"
      "Debug MapSize(price())\n"
      "If FindMapElement(price(), \"pear\")\n"
      "  Debug MapKey(price())\n"
      "  price() = price() * 10\n"
      "EndIf\n"
      "Debug price(\"pear\")\n"
      "AddMapElement(price(), \"plum\")\n"
      "price() = 1\n"
      "count = 0\n"
      "ForEach price()\n"
      "  count = count + price()\n"
      "Next\n"
      "Debug count\n");
  EXPECT_EQ(RunUnderNode(js),
            (Lines{"5", "14", "99", "apple is 3", "3", "4", "pear", "50", "167"}))
      << js;
}

// Restore Second reads 7 and 8, which print as 15. Restore First reads "one", whose length is 3.
// End stops the output, even though the data section comes after it.
TEST(FrameworkPrograms, ReadRestoreAndEnd) {
  std::string js = Script(
      "Restore Second\n"
      "Read.l a\n"
      "Read b\n"
      "Debug a + b\n"
      "Restore First ; from the top\n"
      "Read.s first$\n"
      "Debug first$\n"
      "Debug Len(first$)\n"
      "End\n"
      "Debug \"not reached\"\n"
      "DataSection\n"
      "First:\n"
      "Data.s \"one\", \"two\"\n"
      "Second:\n"
      "Data.l 7, 8\n"
      "EndDataSection\n");
  EXPECT_EQ(RunUnderNode(js), (Lines{"15", "one", "3"})) << js;
}

// Statement separators give label lines of their own; none of them breaks the script or moves
// a label of the data section, wherever the section stands.
TEST(FrameworkPrograms, ReadWithStatementSeparators) {
  // The data section stands before the code. Each pass of the loop restores First again, so it
  // reads "one" both times.
  std::string js = Script(
      "DataSection\n"
      "First:\n"
      "Data.s \"one\", \"two\"\n"
      "Second:\n"
      "Data.l 7, 8\n"
      "EndDataSection\n"
      "Restore Second : Read.l a : Read.l b\n"
      "Debug \"sum\" : Debug a + b\n"
      "For i = 1 To 2 : Restore First : Read.s w$ : Debug w$ : Next\n");
  EXPECT_EQ(RunUnderNode(js), (Lines{"sum", "15", "one", "one"})) << js;
}

TEST(FrameworkPrograms, ReadIntoArrayElementsAndFields) {
  // Read takes the values in data order across the element, field, list and map targets. This
  // gives "a" + "c" + "7" + "w" + "9".
  std::string js = Script(
      "Structure Pair\n"
      "  n.i\n"
      "EndStructure\n"
      "Dim names.s(2)\n"
      "Define p.Pair\n"
      "For i = 0 To 2\n"
      "  Read.s names$(i)\n"
      "Next\n"
      "Read.i p\\n\n"
      "NewList words.s()\n"
      "NewMap counts.i()\n"
      "AddElement(words())\n"
      "Read.s words()\n"
      "Read.i counts(\"x\")\n"
      "Debug names(0) + names(2) + Str(p\\n) + words() + Str(counts(\"x\"))\n"
      "DataSection\n"
      "Data.s \"a\", \"b\", \"c\"\n"
      "Data.i 7\n"
      "Data.s \"w\"\n"
      "Data.i 9\n"
      "EndDataSection\n");
  EXPECT_EQ(RunUnderNode(js), (Lines{"ac7w9"})) << js;
}

// A whole structure is assigned into a map element and then copied into a list element. Printing
// pts()\x + 1 shows the copy holds x = 5.
TEST(FrameworkPrograms, WholeStructuredElementsAssigned) {
  std::string js = Script(
      "Structure Point\n"
      "  x.i\n"
      "EndStructure\n"
      "NewMap pm.Point()\n"
      "NewList pts.Point()\n"
      "Define p.Point\n"
      "p\\x = 5\n"
      "pm(\"a\") = p\n"
      "Debug pm(\"a\")\\x\n"
      "AddElement(pts())\n"
      "pts() = pm(\"a\")\n"
      "Debug pts()\\x + 1\n");
  EXPECT_EQ(RunUnderNode(js), (Lines{"5", "6"})) << js;
}

TEST(FrameworkPrograms, GlobalListAndMapFilledByAProcedure) {
  // Add is called with "a", "b" and "a", so seen holds a = 2 and b = 1. ForEach prints one line
  // per list entry, and End 2 keeps "not reached" from printing.
  std::string js = Script(
      "Global NewList names.s()\n"
      "Global NewMap seen.i()\n"
      "Procedure Add(n$)\n"
      "  AddElement(names()) : names() = n$\n"
      "  seen(n$) = seen(n$) + 1\n"
      "EndProcedure\n"
      "Add(\"a\") : Add(\"b\") : Add(\"a\")\n"
      "ForEach names() : Debug names() + Str(seen(names())) : Next\n"
      "End 2\n"
      "Debug \"not reached\"\n");
  EXPECT_EQ(RunUnderNode(js), (Lines{"a2", "b1", "a2"})) << js;
}

}  // namespace
}  // namespace tavlen
