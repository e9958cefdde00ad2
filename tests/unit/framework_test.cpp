/*
 * Tests the pass that rewrites framework function calls, constants and compiler directives in a
 * token list, with rows from an in-memory source or from a SQLite framework.db. Each source line
 * is first brought to the shape it has when it reaches this pass by fwtest::Arrive, then mapped by
 * MapFrameworkNames. The result is joined and compared with text built by J, which puts one blank
 * after each token text. A fixture writes a fresh database file for each test, so the same source
 * line shows which tables served rows. The last test runs the mapping inside ConvertToJavaScript
 * through the run's framework pointer.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "converter/tokenpasses/convert.h"
#include "converter/tokenpasses/framework.h"
#include "fw_fixture.h"

namespace tavlen {
namespace {

using fwtest::J;

// Built once, on the first call, as a function-local static, and then shared by every test that
// maps against the default rows. Nothing changes it after that.
const MemoryFrameworkSource& Rows() {
  static const MemoryFrameworkSource source = [] {
    MemoryFrameworkSource s;
    // Worked example: "x = Abs(-1)" maps to cMisc.Abs and not cMath.Abs, because the Misc row
    // comes after the Math row.
    s.Function("String", "Str")
        .Function("Data", "Read")
        .Function("Data", "Restore")
        .Function("System", "End")
        .Function("Math", "Abs")
        .Function("Misc", "Abs")  // the later row decides
        .Function("String", "Len")
        .Constant("PB_Window_Normal");
    return s;
  }();
  return source;
}

// The default argument lets most tests pass only the source text. The FrameworkDb tests pass a
// SqliteFrameworkSource temporary, which lives until the full expression ends, so it covers the
// whole mapping.
std::string Mapped(const std::string& source, const FrameworkSource& rows = Rows()) {
  Tokens t;
  fwtest::Arrive(t, source);
  MapFrameworkNames(t, rows);
  return t.Join();
}

struct Case {
  const char* source;
  std::string expected;
};

// A name becomes c<Library>.<Name> only when a "(" follows it, and only when its letter case
// matches a row. In "x = Str (5) ; Str(1)" the blank before "(" still leaves a call. The text
// after ";" stays one comment token and is not mapped, and neither is a name inside a string
// literal.
TEST(FrameworkNames, Calls) {
  const Case cases[] = {
      {"x = Str(5)", J({"x", "=", "cString.Str", "(", "5", ")"})},
      {"x = Abs(-1)", J({"x", "=", "cMisc.Abs", "(", "-", "1", ")"})},
      {"x = str(5)", J({"x", "=", "str", "(", "5", ")"})},  // names keep their letter case
      {"x = Len", J({"x", "=", "Len"})},                    // not a call: unchanged
      {"Read(x)", J({"cData.Read", "(", "x", ")"})},        // Read with "(" is a plain call
      {"x = Str (5) ; Str(1)", J({"x", "=", "cString.Str", "(", "5", ")", "; Str(1)"})},
      {"s = \"Str(1)\"", J({"s", "=", "\"Str(1)\""})},
  };
  for (const Case& c : cases) EXPECT_EQ(Mapped(c.source), c.expected) << c.source;
}

// Read with a type suffix leaves three emptied tokens, followed by one token that holds the whole
// assignment. Without a suffix it leaves one emptied token. Restore with a label becomes a call on
// TVL_Label_<label>, and without one it becomes an empty call. End with an argument is split into
// "cSystem.End(" and ")" around the argument. Read or End alone on its line, or End written in
// lower case, is left as it stands.
TEST(FrameworkNames, ReadRestoreEnd) {
  const Case cases[] = {
      {"Read.s name$", J({"", "", "", "name = cData.Read()"})},
      {"Read.l a : Read.l b", J({"", "", "", "a = cData.Read()", "\n", "", "", "", "b = cData.Read()"})},
      {"Read x", J({"", "x = cData.Read()"})},
      {"Read\nx = 1", J({"Read", "\n", "x", "=", "1"})},
      // An element or a field stays whole and is assigned the call after its last token.
      {"Read.s names$(i)", J({"", "", "", "names", "(", "i", ")", "=", "cData.Read()"})},
      {"Read.l p\\x ; c\nx = 1", J({"", "", "", "p", "\\", "x", "=", "cData.Read()", "; c", "\n", "x", "=", "1"})},
      {"Read.s a$(Len(k))", J({"", "", "", "a", "(", "cString.Len", "(", "k", ")", ")", "=", "cData.Read()"})},
      {"Restore Second", J({"", "cData.Restore(TVL_Label_Second)"})},
      {"Restore\nx = 1", J({"cData.Restore()", "\n", "x", "=", "1"})},
      {"Restore Second ; again\nx = 1", J({"", "cData.Restore(TVL_Label_Second)", "; again", "\n", "x", "=", "1"})},
      {"End", J({"cSystem.End()"})},
      {"End ; bye\nx = 1", J({"cSystem.End()", "; bye", "\n", "x", "=", "1"})},
      {"End 1", J({"cSystem.End(", "1", ")"})},
      {"End code ; bye", J({"cSystem.End(", "code", ")", "; bye"})},
      {"end", J({"end"})},
  };
  for (const Case& c : cases) EXPECT_EQ(Mapped(c.source), c.expected) << c.source;
}

// The tokens that Read, Restore and End rewrite or pass over are still mapped as constants
// and directives, from their texts after the rewrite.
TEST(FrameworkNames, FunctionFormsAndConstantsTogether) {
  // ":" turns into a line end before this pass, which is why the constant after "Read x :" is
  // mapped on a line of its own. Restore passes a directive word through as a label name, and Read
  // uses it as an assignment target, so neither maps it.
  const Case cases[] = {
      {"End #PB_Window_Normal", J({"cSystem.End(", "cConstants.PB_Window_Normal", ")"})},
      {"End EnableExplicit", J({"cSystem.End(", "cCompilerDirectives.EnableExplicit", ")"})},
      // the exit code's calls are mapped as anywhere else
      {"End Len(s) ; bye", J({"cSystem.End(", "cString.Len", "(", "s", ")", ")", "; bye"})},
      {"End Str(1) + Abs(#PB_Window_Normal)", J({"cSystem.End(", "cString.Str", "(", "1", ")", "+", "cMisc.Abs", "(",
                                                  "cConstants.PB_Window_Normal", ")", ")"})},
      {"Restore EnableExplicit", J({"", "cData.Restore(TVL_Label_EnableExplicit)"})},
      {"Read EnableExplicit", J({"", "EnableExplicit = cData.Read()"})},
      {"Read x : w = #PB_Window_Normal", J({"", "x = cData.Read()", "\n", "w", "=", "cConstants.PB_Window_Normal"})},
  };
  for (const Case& c : cases) EXPECT_EQ(Mapped(c.source), c.expected) << c.source;
}

// Constants match only with their "#" and the exact case, so "#pb_window_normal" and the unknown
// "#Other" stay as they are. Directives match in any case and keep the case they were written in.
TEST(FrameworkNames, ConstantsAndDirectives) {
  Tokens t;
  fwtest::Arrive(t, "w = #PB_Window_Normal + #pb_window_normal + #Other\nEnableExplicit\ndisableEXPLICIT");
  MapFrameworkNames(t, Rows());
  EXPECT_EQ(t.Join(), J({"w", "=", "cConstants.PB_Window_Normal", "+", "#pb_window_normal", "+", "#Other", "\n",
                         "cCompilerDirectives.EnableExplicit", "\n", "cCompilerDirectives.disableEXPLICIT"}));
  // The third token, the mapped constant, has kind PBSC_Number. The fifth token, the unmapped
  // "#pb_window_normal", keeps kind PBSC_Identifier.
  EXPECT_EQ(t.First()->next()->next()->Kind, PBSC_Number);
  EXPECT_EQ(t.First()->next()->next()->next()->next()->Kind, PBSC_Identifier);
}

// framework.db files made here, one per case.
class FrameworkDb : public ::testing::Test {
 protected:
  // The folder name holds the process id and the test name, so concurrent test processes and the
  // cases of this fixture never share a file. Removing it first clears anything left behind by a
  // run that was interrupted.
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("fw_test_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    path_ = (folder_ / "framework.db").string();
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // sqlite3_open creates the file if it is missing. An ASSERT that fails inside this void helper
  // returns only from Exec, so the calling test goes on after it.
  void Exec(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The message is copied before sqlite3_free releases the buffer that error points to.
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
  }

  // Two calls, one constant and one directive. Directives map even when no table gives rows, so
  // the tests can tell which of the two tables was read.
  static constexpr const char* kSource = "x = Str(1) + Val(s) + #PB_Any\nEnableExplicit";

  std::filesystem::path folder_;
  std::string path_;
};

// Val has rows under Math and Strings. The Strings row comes later, so "Val(s)" becomes
// cStrings.Val.
TEST_F(FrameworkDb, RowsOfBothTables) {
  Exec("Create Table Libraries (LibraryName Text, FunctionName Text);"
       "Create Table Constants (Constant Text);"
       "Insert Into Libraries Values ('Math', 'Val'), ('String', 'Str'), ('Strings', 'Val');"
       "Insert Into Constants Values ('PB_Any');");
  EXPECT_EQ(Mapped(kSource, SqliteFrameworkSource(path_)),
            J({"x", "=", "cString.Str", "(", "1", ")", "+", "cStrings.Val", "(", "s", ")", "+", "cConstants.PB_Any",
               "\n", "cCompilerDirectives.EnableExplicit"}));
}

// A NULL column reads as an empty string. The expected vector shows that a character with a
// one-byte code keeps that byte, while one beyond that range becomes "?".
TEST_F(FrameworkDb, TextsAreNarrowedAndNullReadsEmpty) {
  Exec("Create Table Libraries (LibraryName Text, FunctionName Text);"
       "Create Table Constants (Constant Text);"
       "Insert Into Libraries Values (NULL, 'Str'), ('Caf\xC3\xA9\xCE\xA9', 'Val');"
       "Insert Into Constants Values (NULL);");
  std::vector<std::string> libraries;
  SqliteFrameworkSource(path_).ForEachFunction(
      [&](const std::string& library, const std::string&) { libraries.push_back(library); });
  EXPECT_EQ(libraries, (std::vector<std::string>{"", "Caf\xE9?"}));
  std::vector<std::string> constants;
  SqliteFrameworkSource(path_).ForEachConstant([&](const std::string& c) { constants.push_back(c); });
  EXPECT_EQ(constants, (std::vector<std::string>{""}));
}

// A lookup on a path that does not exist gives no rows and leaves no file behind. Only the
// directive is still mapped.
TEST_F(FrameworkDb, MissingFileIsNotCreated) {
  EXPECT_EQ(Mapped(kSource, SqliteFrameworkSource(path_)),
            J({"x", "=", "Str", "(", "1", ")", "+", "Val", "(", "s", ")", "+", "#PB_Any", "\n",
               "cCompilerDirectives.EnableExplicit"}));
  EXPECT_FALSE(std::filesystem::exists(path_));
}

// A zero-byte file, a text file and a database without the two tables each give no rows instead of
// a failure.
TEST_F(FrameworkDb, EmptyOrForeignFilesGiveNoRows) {
  const std::string unchanged = J({"x", "=", "Str", "(", "1", ")", "+", "Val", "(", "s", ")", "+", "#PB_Any", "\n",
                                   "cCompilerDirectives.EnableExplicit"});
  std::ofstream(path_).close();  // 0 bytes
  EXPECT_EQ(Mapped(kSource, SqliteFrameworkSource(path_)), unchanged);
  std::ofstream(path_) << "This is not a database, only some text that is long enough to fill a header.\n";
  EXPECT_EQ(Mapped(kSource, SqliteFrameworkSource(path_)), unchanged);
  // The text file is removed so that Exec creates a real database instead of opening the text.
  std::filesystem::remove(path_);
  Exec("Create Table Other (a Text);");
  EXPECT_EQ(Mapped(kSource, SqliteFrameworkSource(path_)), unchanged);
}

// The Libraries rows are still used when the Constants table is missing, so #PB_Any stays as it
// is.
TEST_F(FrameworkDb, OneTableMissing) {
  Exec("Create Table Libraries (LibraryName Text, FunctionName Text);"
       "Insert Into Libraries Values ('String', 'Str');");
  EXPECT_EQ(Mapped(kSource, SqliteFrameworkSource(path_)),
            J({"x", "=", "cString.Str", "(", "1", ")", "+", "Val", "(", "s", ")", "+", "#PB_Any", "\n",
               "cCompilerDirectives.EnableExplicit"}));
}

TEST_F(FrameworkDb, LockedPastTheTimeoutGivesNoRows) {
  Exec("Create Table Libraries (LibraryName Text, FunctionName Text);"
       "Create Table Constants (Constant Text);"
       "Insert Into Libraries Values ('String', 'Str');"
       "Insert Into Constants Values ('PB_Any');");
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &holder), SQLITE_OK);
  // The exclusive transaction keeps every other connection from reading until the Rollback below.
  // The row it inserts is never committed.
  ASSERT_EQ(sqlite3_exec(holder, "Begin Exclusive; Insert Into Constants Values ('X');", nullptr, nullptr, nullptr),
            SQLITE_OK);
  auto start = std::chrono::steady_clock::now();
  // The second constructor argument is the lock wait in milliseconds for each lookup. Two lookups
  // of 200 give 400, and the bound of 350 leaves some slack for the timer.
  std::string out = Mapped(kSource, SqliteFrameworkSource(path_, 200));
  auto waited = std::chrono::steady_clock::now() - start;
  sqlite3_exec(holder, "Rollback;", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  EXPECT_EQ(out, J({"x", "=", "Str", "(", "1", ")", "+", "Val", "(", "s", ")", "+", "#PB_Any", "\n",
                    "cCompilerDirectives.EnableExplicit"}));
  EXPECT_GE(waited, std::chrono::milliseconds(350));  // both lookups waited for the lock
  // Once the lock is gone the same file serves again.
  EXPECT_EQ(Mapped("x = Str(1)", SqliteFrameworkSource(path_, 200)), J({"x", "=", "cString.Str", "(", "1", ")"}));
}

}  // namespace
}  // namespace tavlen

namespace tavlen {
namespace {

// The conversion chain runs the three passes on the run's own framework lookup.
TEST(FrameworkNames, TakePartInTheConversionChain) {
  tavlen::Run run;
  // The print callback is replaced so that the pass's output does not reach the test log.
  run.print = [](const std::string&) {};
  // run.framework only points to rows, so rows must outlive the ConvertToJavaScript call below.
  const MemoryFrameworkSource rows = MemoryFrameworkSource().Function("String", "Str").Function("Map", "MapSize");
  run.framework = &rows;
  const std::string js = ConvertToJavaScript(run, "NewList a.s()\nNewMap m()\nx = Str(MapSize(m()))\n");
  // MapSize on a map variable becomes a method of that map ("m.MapSize()") rather than
  // cMap.MapSize, while Str still maps to its library.
  for (const char* part : {"a = new cLinkedList() ", "m = new cMap(); ", "cString.Str", "m.MapSize()"})
    EXPECT_NE(js.find(part), std::string::npos) << part << " in " << js;
}

}  // namespace
}  // namespace tavlen
