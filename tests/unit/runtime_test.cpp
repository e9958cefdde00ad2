/*
 * Checks what the build produces and that converted programs run on it. First it compares
 * framework.db's Libraries and Constants rows with the INSERT statements in runtime/framework.sql,
 * and each runtime file with its copy under system/. Then ConvertProgram runs sample source
 * through the text passes, the token passes backed by that database, and the finishing step.
 * RunOnFramework executes the result with node against the system/ folder, and the test compares
 * the debug lines it shows.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/text.h"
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

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each result row becomes its columns joined with ".", so LibraryName "String" with FunctionName
// "Val" gives "String.Val". A NULL column adds nothing, and a database that fails to open gives no
// rows.
std::vector<std::string> Rows(const std::string& db_path, const char* query) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(db_path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // sqlite3_open_v2 can hand back a handle even when it fails, so it is closed on this path too.
    sqlite3_close(db);
    return rows;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, query, -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::string row;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const unsigned char* text = sqlite3_column_text(st, c);
        row += (c ? "." : "") + std::string(text ? reinterpret_cast<const char*>(text) : "");
      }
      rows.push_back(row);
    }
  }
  // If prepare failed, st is still null, and finalizing a null statement does nothing, so this
  // path runs either way.
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows;
}

// The build makes framework.db from the SQL rows and copies the runtime folder as system/.
TEST(RuntimeFolder, BuildMakesFrameworkDbAndSystemFolder) {
  const std::string sql = ReadFile(TAVLEN_SOURCE_DIR "/runtime/framework.sql");
  const std::string db = TAVLEN_APP_DIR "/framework.db";
  std::vector<std::string> functions = Rows(db, "Select LibraryName, FunctionName From Libraries");
  std::vector<std::string> constants = Rows(db, "Select Constant From Constants");
  // One row is expected per INSERT statement counted in the SQL text, so a statement the build
  // skipped or doubled shows up as a count mismatch.
  EXPECT_EQ(static_cast<long>(functions.size()), CountString(sql, "INSERT INTO Libraries"));
  EXPECT_EQ(static_cast<long>(constants.size()), CountString(sql, "INSERT INTO Constants"));
  for (const char* row : {"String.Val", "String.Chr", "Sort.RandomizeList", "Common.Read", "Common.Restore",
                          "Common.End", "Map.AddMapElement", "Map.MapSize"})
    EXPECT_NE(std::find(functions.begin(), functions.end(), row), functions.end()) << row;

  for (const char* file : {"index.html", "js/core.js", "js/list.js", "js/map.js", "CGI/cgitemplate.pb"}) {
    const std::string source = ReadFile(std::string(TAVLEN_SOURCE_DIR "/runtime/") + file);
    EXPECT_FALSE(source.empty()) << file;
    // Each listed runtime file must be non-empty in the source tree and copied byte for byte into
    // system/.
    EXPECT_EQ(ReadFile(std::string(TAVLEN_APP_DIR "/system/") + file), source) << file;
  }
  EXPECT_TRUE(ReadFile(TAVLEN_APP_DIR "/system/framework.sql").empty());
  EXPECT_TRUE(ReadFile(TAVLEN_APP_DIR "/system/CMakeLists.txt").empty());
}

// A whole source through the text passes, the token passes with the built framework.db, the
// directive passes and the final text, wrapped as the page runs it.
std::string ConvertProgram(const std::string& source) {
  tavlen::Run run;
  // Output sent to run.print is discarded, so pass messages do not mix with test output.
  run.print = [](const std::string&) {};
  SqliteFrameworkSource framework(TAVLEN_APP_DIR "/framework.db");
  run.framework = &framework;
  // Each program starts with the debugger on. The last sample's "hidden" line is suppressed only
  // by its own DisableDebugger.
  std::string code = "EnableDebugger\r\n" + source;
  code = RemoveMacroAndCommentBlocks(run, code);
  code = ResolveIncludes(run, code);
  // Blocks are removed a second time because ResolveIncludes can bring in text that has its own
  // macro and comment blocks.
  code = RemoveMacroAndCommentBlocks(run, code);
  code = ConvertDataSections(run, code);
  code = StripDataSections(run, code);
  code = ConvertToJavaScript(run, code);
  // An empty result means the token passes refused the source; the test then fails at its
  // ASSERT_FALSE.
  if (code.empty()) return "";
  code = UncommentRawBlocks(run, code);
  MarkConverterComments(run, code);
  return "$(function () {\t$(document).ready(function () { \n" + FinishJavaScript(run) + "\n }); });";
}

// What the script shows in the page's debug element when it runs on the built system/ folder.
std::vector<std::string> RunOnFramework(const std::string& script) {
  return noderun::RunScript(script, {TAVLEN_SOURCE_DIR "/tests/js/run_program.js", TAVLEN_APP_DIR "/system"}, script);
}

using Lines = std::vector<std::string>;

// Converted programs run on the framework the build copies: lists, maps, structures, data
// sections, the library functions of framework.db and End.
TEST(RuntimeFolder, ConvertedProgramsRunOnTheFramework) {
  // Starts node once and reads its output until it exits. If node cannot be started, the whole
  // test is skipped rather than failed.
  if (auto probe = platform::RunProgramWithOutput("node", {"--version"}, "")) {
    while (probe->IsRunning()) probe->ReadLine();
  } else {
    GTEST_SKIP() << "node is not installed";
  }
  struct Program {
    std::string source;
    Lines shown;
  };
  // Worked values: the list holds 10, 20, 30 and 40, which total 100, and 3 * 4 gives 12.
  // FindString gives 7, plus 255 and 16, for 278. A descending sort puts 9 first and 1 last,
  // giving "91", and Int(-2.5) + Abs(-3) gives 1. In the last program, x becomes 4, Bool(4 > 3)
  // shows 1, and End shows "(End)" and stops before "not reached".
  const std::vector<Program> programs = {
      {"Structure Point\n  x.i\n  y.i\nEndStructure\n"
       "NewList lst.i()\nNewList pts.Point()\n"
       "For i = 1 To 4\n  AddElement(lst())\n  lst() = i * 10\nNext\n"
       "AddElement(pts()) : pts()\\x = 3 : pts()\\y = 4\n"
       "total = 0\nForEach lst()\n  total + lst()\nNext\n"
       "Debug \"Total: \" + Str(total) + \" of \" + Str(ListSize(lst()))\n"
       "ForEach pts()\n  Debug Str(pts()\\x * pts()\\y)\nNext\n"
       "SelectElement(lst(), 1)\nDebug lst()\nRandomizeList(lst())\nDebug ListSize(lst())\n",
       {"Total: 100 of 4", "12", "20", "4"}},
      {"NewMap prices.f()\nprices(\"apple\") = 1.5\nprices(\"pear\") = 2\n"
       "ForEach prices()\n  Debug MapKey(prices()) + \"=\" + StrF(prices(), 2)\nNext\n"
       "If FindMapElement(prices(), \"pear\")\n  Debug \"found \" + MapKey(prices())\nEndIf\n"
       "AddMapElement(prices(), \"fig\")\nDebug MapSize(prices())\n",
       {"apple=1.50", "pear=2.00", "found pear", "3"}},
      {"s.s = \"Hello World\"\nDebug Left(s, 5) + \"|\" + Mid(s, 7, 5) + \"|\" + UCase(s)\n"
       "Debug FindString(s, \"World\") + Val(\"$FF\") + $10\n"
       "Debug StringField(\"a,b,c\", 2, \",\") + Chr(65) + #TAB$ + \"|\"\n"
       "Dim a(3)\na(0) = 5 : a(1) = 2 : a(2) = 9 : a(3) = 1\nSortArray(a(), #PB_Sort_Descending)\n"
       "Debug Str(a(0)) + Str(a(3))\nDebug Int(-2.5) + Abs(-3)\n",
       {"Hello|World|HELLO WORLD", "278", "bA\t|", "91", "1"}},
      {"Restore Second\nRead.i v\nDebug v\nRestore First\nRead.s w$\nDebug w$\n"
       "x = 5\nx - 1\nDebug x\nDisableDebugger\nDebug \"hidden\"\nEnableDebugger\n"
       "Debug Bool(x > 3)\nEnd\nDebug \"not reached\"\n"
       "DataSection\nFirst:\nData.s \"first\"\nSecond:\nData.i 42\nEndDataSection\n",
       {"42", "first", "4", "1", "(End)"}},
  };
  for (const Program& p : programs) {
    std::string script = ConvertProgram(p.source);
    ASSERT_FALSE(script.empty()) << p.source;
    EXPECT_EQ(RunOnFramework(script), p.shown) << script;
  }
}

}  // namespace
}  // namespace tavlen
