#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "converter/run.h"
#include "converter/textfile.h"
#include "converter/textpasses.h"

namespace tavlen {
namespace {

namespace fs = std::filesystem;

struct Case {
  std::string in, out;
};

TEST(TextWords, RemoveBlanksAndStartsWith) {
  EXPECT_EQ(RemoveBlanks(" a\tb  c\t"), "abc");
  EXPECT_EQ(RemoveBlanks("\r x\r"), "\rx\r");
  EXPECT_TRUE(StartsWith("abc", ""));
  EXPECT_TRUE(StartsWith("abc", "ab"));
  EXPECT_FALSE(StartsWith("ab", "abc"));
  EXPECT_FALSE(StartsWith("ABC", "abc"));
}

TEST(RemoveMacroAndCommentBlocks, Lines) {
  const Case cases[] = {
      // a line that only begins with "Macro" opens a block; the first closing line ends it
      {"a\nMacroCount = 3\nx\nEndMacro\ny\n", "a\ny\n"},
      {"Macro Square(x)\n(x*x)\nEndMacro\nb = Square(2)\n", "b = Square(2)\n"},
      {"a\nEndMacro\nb\n", "a\nb\n"},
      {"  e n d m a c r o\nb\n", "b\n"},
      // both kinds of block share one flag
      {"TVL_Converter_Begin_Comment\nMacro M()\nin\nEndMacro\nbetween\nTVL_Converter_End_Comment\nafter\n",
       "between\nafter\n"},
      {"Macro m\nbody\ntvl_converter_end_comment\nx\n", "x\n"},
      {"TVL_Converter_Begin_Comment\nx\nTVL_Converter_Begin_Comment\ny\nTVL_Converter_End_Comment\nz\n", "z\n"},
      // lines trimmed of blanks only; empty lines go; a CR keeps a blank line alive
      {"  a = 1  \n\n   \n\tb\n", "a = 1\n\tb\n"},
      {"a\r\n   \r\nb  \r\n", "a\r\n\r\nb  \r\n"},
      // a last line without a line end is kept
      {"a\nb = 2", "a\nb = 2\n"},
      {"Macro x\nEndMacro", ""},
      {"", ""},
      {"\n \n\n", ""},
  };
  for (const Case& c : cases) {
    tavlen::Run run;
    EXPECT_EQ(RemoveMacroAndCommentBlocks(run, c.in), c.out) << c.in;
  }
}

class IncludeFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tavlen_includes_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    Write("sub.pbi", "s1\r\ns2\r\n");
    Write("empty.pbi", "");
    Write("nested.pbi", "IncludeFile \"sub.pbi\"\n\n  n = 1");
    fs::create_directory(dir_ + "/lib");
    Write("lib/part.pbi", "p1\n");
    run_.SourceFile = dir_ + "/main.pb";
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
  }
  std::string dir_;
  tavlen::Run run_;
};

TEST_F(IncludeFolder, ReplacesTheWholeLine) {
  const Case cases[] = {
      // the rest of the statement's line is lost; the included text keeps its lines
      {"a\nIncludeFile \"sub.pbi\" : x = 1\nb\n", "a\ns1\ns2\n\nb\n"},
      {"XIncludeFile(\"sub.pbi\")\nXIncludeFile \"sub.pbi\"\n", "s1\ns2\n\ns1\ns2\n\n"},
      // missing or empty file: the line disappears
      {"a\nIncludeFile \"none.pbi\" : x = 1\nb\n", "a\nb\n"},
      {"a\nincludefile \"empty.pbi\"\nb\n", "a\nb\n"},
      {"IncludeFile #Name\nb\n", "b\n"},
      // of two statements on one line the later wins
      {"IncludeFile \"none.pbi\" : IncludeFile \"sub.pbi\"\n", "s1\ns2\n\n"},
      // comments and string literals include nothing
      {"; IncludeFile \"sub.pbi\"\ns$ = \"IncludeFile sub.pbi\"\n",
       "; IncludeFile \"sub.pbi\"\ns$ = \"IncludeFile sub.pbi\"\n"},
      // an include statement inside an included file stays as written
      {"IncludeFile \"nested.pbi\"\n", "IncludeFile \"sub.pbi\"\n\n  n = 1\n"},
      // CR LF becomes LF everywhere
      {"a\r\nb\r\n", "a\nb\n"},
      {"IncludeFile\n", ""},
      // statements on the first lines, one after the other, among empty lines; one on a last
      // line without a line end is not reached, like that line
      {"IncludeFile \"sub.pbi\"\nIncludeFile \"sub.pbi\"\n\nx\n", "s1\ns2\n\ns1\ns2\n\nx\n"},
      {"\n\nIncludeFile \"sub.pbi\"\n\n", "s1\ns2\n\n"},
      {"a\n\nb\nXIncludeFile \"sub.pbi\"\r\n\r\nc\r\nd", "a\nb\ns1\ns2\n\nc\n"},
      {"a\nIncludeFile \"sub.pbi\"", "a\n"},
      // a subfolder given with either separator
      {"IncludeFile \"lib\\part.pbi\"\nIncludeFile \"lib/part.pbi\"\n", "p1\n\np1\n\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveIncludes(run_, c.in), c.out) << c.in;
}

// The statement's line is found by its number after long stretches of lines of any length.
TEST_F(IncludeFolder, ReplacesTheRightLineFarIntoALongText) {
  for (const std::string& filler : {std::string("\n"), std::string("a\n"), std::string("abc = 12345\n")}) {
    std::string code, expected;
    for (int block = 0; block < 3; ++block) {
      for (int i = 0; i < 3000; ++i) code += filler;
      code += "b" + std::to_string(block) + " : IncludeFile \"sub.pbi\"\nc\n";
      if (filler != "\n")
        for (int i = 0; i < 3000; ++i) expected += filler;
      expected += "s1\ns2\n\nc\n";
    }
    EXPECT_EQ(ResolveIncludes(run_, code), expected) << filler;
  }
}

TEST_F(IncludeFolder, EditorCopyLooksInTheTemporaryFolder) {
  const char* old = std::getenv("TMPDIR");
  std::string saved = old ? old : "";
  setenv("TMPDIR", dir_.c_str(), 1);
  run_.SourceFile = "/nonexistent/folder/main.pb";
  run_.TempSourceFile = dir_ + "/tavlen_temp_1.pb";
  std::string out = ResolveIncludes(run_, "IncludeFile \"sub.pbi\"\n");
  if (old) setenv("TMPDIR", saved.c_str(), 1);
  else unsetenv("TMPDIR");
  EXPECT_EQ(out, "s1\ns2\n\n");
}

TEST(ConvertDataSections, LabelsAndDataArray) {
  const Case cases[] = {
      {"First:\nData.l 1, 2\nSecond:\nData.l 7\n",
       "var TVL_Label_First = 0\r\nvar TVL_Label_Second = 2\r\n\r\n"
       "cCommonTVL_Global_Label = TVL_Label_First\r\n\r\n"
       "cCommonTVL_DataArray=[1,2,7]\r\n"
       "First : \n \n Second : \n \n "},
      // items are written without blanks; strings keep their quotes
      {"Data.l -1, 2\nL:\nData.s \"a b\", \"c\"\n",
       "var TVL_Label_L = 2\r\n\r\ncCommonTVL_Global_Label = TVL_Label_L\r\n\r\n"
       "cCommonTVL_DataArray=[-1,2,\"a b\",\"c\"]\r\n\n L : \n \n "},
      // a line that ends in "," goes on with the next; its line end stays in the body
      {"L:\nData.i 2, 3,\n  5, 7\nData.i 11\n",
       "var TVL_Label_L = 0\r\n\r\ncCommonTVL_Global_Label = TVL_Label_L\r\n\r\n"
       "cCommonTVL_DataArray=[2,3,5,7,11]\r\nL : \n \n \n \n "},
      // labels without any Data statement: the body alone
      {"First:\nx=1\n", "First : \n x = 1 \n "},
      {"x=1\n", "x = 1 \n "},
      {"", ""},
  };
  for (const Case& c : cases) {
    tavlen::Run run;
    EXPECT_EQ(ConvertDataSections(run, c.in), c.out) << c.in;
  }
}

// Every ":" ends a label, a statement separator too, except after a token that makes no
// JavaScript name and after the name of a label already seen; only a Data keyword that begins
// a statement starts a Data statement.
TEST(ConvertDataSections, StatementSeparatorsAndFields) {
  const Case cases[] = {
      // a separator's line sets no read position: only a label does («Data.l 5» before it
      // would otherwise be passed over by the first Read)
      {"a = 1 : b = 2\nData.l 5\n",
       "var TVL_Label_1 = 0\r\n\r\n\r\n"
       "cCommonTVL_DataArray=[5]\r\na = 1 : b = 2 \n \n "},
      {"Data.l 5\na = 1 : b = 2\n",
       "var TVL_Label_1 = 1\r\n\r\n\r\n"
       "cCommonTVL_DataArray=[5]\r\n\n a = 1 : b = 2 \n "},
      // nor does a keyword that stands first on its line before a separator
      {"Data.l 5\nFor i = 1 To 2\nNext : x = 1\n",
       "var TVL_Label_Next = 1\r\n\r\n\r\n"
       "cCommonTVL_DataArray=[5]\r\n\n For i = 1 To 2 \n Next : x = 1 \n "},
      // a constant first on its line is no label
      {"#A : #B\nData.l 5\n", "\r\n\r\ncCommonTVL_DataArray=[5]\r\n#A : #B \n \n "},
      // a string or a ")" before the separator would make no name: no line for it
      {"s$ = \"x\" : b = f(2) : c = 3\nL:\nData.b 5\n",
       "var TVL_Label_L = 0\r\n\r\ncCommonTVL_Global_Label = TVL_Label_L\r\n\r\n"
       "cCommonTVL_DataArray=[5]\r\ns$ = \"x\" : b = f ( 2 ) : c = 3 \n L : \n \n "},
      // before the label a separator after its name gives a line of its own, which the label's
      // later line overrides; after the label it would overwrite the label's index: no line
      {"Restore L : Read x\nL:\nData.b 5\nRestore L : Read y\n",
       "var TVL_Label_L = 0\r\nvar TVL_Label_L = 0\r\n\r\ncCommonTVL_Global_Label = TVL_Label_L\r\n\r\n"
       "cCommonTVL_DataArray=[5]\r\nRestore L : Read x \n L : \n \n Restore L : Read y \n "},
      {"Data.b 1\nL:\nData.b 2\nRestore L : Read y\nRestore M : Read z\n",
       "var TVL_Label_L = 1\r\nvar TVL_Label_M = 2\r\n\r\ncCommonTVL_Global_Label = TVL_Label_L\r\n\r\n"
       "cCommonTVL_DataArray=[1,2]\r\n\n L : \n \n Restore L : Read y \n Restore M : Read z \n "},
      {"p\\Data = 1\nData.l 3\n", "\r\n\r\ncCommonTVL_DataArray=[3]\r\np \\ Data = 1 \n \n "},
      {"p\\Data = 1\n", "p \\ Data = 1 \n "},
      // a label and a Data statement on one line
      {"L: Data.l 4, 5\n",
       "var TVL_Label_L = 0\r\n\r\ncCommonTVL_Global_Label = TVL_Label_L\r\n\r\n"
       "cCommonTVL_DataArray=[4,5]\r\nL : \n "},
  };
  for (const Case& c : cases) {
    tavlen::Run run;
    EXPECT_EQ(ConvertDataSections(run, c.in), c.out) << c.in;
  }
}

// A comment or a statement behind the items stays in the program instead of breaking the data array.
TEST(ConvertDataSections, CommentsAndSeparatorsEndTheItems) {
  tavlen::Run run;
  EXPECT_EQ(ConvertDataSections(run, "Data.l 1 ; one\nL:\nData.l 2\n"),
            "var TVL_Label_L = 1\r\n\r\ncCommonTVL_Global_Label = TVL_Label_L\r\n\r\n"
            "cCommonTVL_DataArray=[1,2]\r\n; one \n L : \n \n ");
  // a ":" ends the Data statement; what follows it stays in the program
  EXPECT_EQ(ConvertDataSections(run, "Data.l 1, 2 : x = 3\nL:\nData.l 4\n"),
            "var TVL_Label_L = 2\r\n\r\ncCommonTVL_Global_Label = TVL_Label_L\r\n\r\n"
            "cCommonTVL_DataArray=[1,2,4]\r\n: x = 3 \n L : \n \n ");
  // a type with no items does not swallow the next line
  EXPECT_EQ(ConvertDataSections(run, "Data.l\nx = 1\n"), "\r\n\r\ncCommonTVL_DataArray=[]\r\n\n x = 1 \n ");
}

// Every token and its blank, whatever their lengths and wherever they stand: long tokens, a
// last line without LF, a body twice the length of the text.
TEST(ConvertDataSections, BodyHoldsEveryTokenWithItsBlank) {
  tavlen::Run run;
  EXPECT_EQ(ConvertDataSections(run, "x = \"a string longer than sixteen\" ; and a comment\nv"),
            "x = \"a string longer than sixteen\" ; and a comment \n v ");
  EXPECT_EQ(ConvertDataSections(run, "LongIdentifierName_0123456789$=LongIdentifierName_0123456789$"),
            "LongIdentifierName_0123456789$ = LongIdentifierName_0123456789$ ");
  std::string dots = "a", spaced = "a ";
  for (int i = 0; i < 3000; ++i) {
    dots += ".a";
    spaced += ". a ";
  }
  dots += "\r\nb.c";
  spaced += "\n b . c ";
  EXPECT_EQ(ConvertDataSections(run, dots), spaced);
}

TEST(StripDataSections, SectionsGoAndBinaryNamesAreCollected) {
  tavlen::Run run;
  run.BinaryFiles.push_back("earlier.bin");
  std::string body = ConvertDataSections(
      run,
      "x=1\nDataSection\nFirst:\nData.l 1, 2\nIncludeBinary \"logo.png\"\nIncludeBinary #Logo\nEndDataSection\ny=2\n");
  EXPECT_EQ(StripDataSections(run, body),
            "var TVL_Label_First = 0\r\n\r\ncCommonTVL_Global_Label = TVL_Label_First\r\n\r\n"
            "cCommonTVL_DataArray=[1,2]\r\nx = 1\ny = 2\n");
  EXPECT_EQ(run.BinaryFiles, (std::vector<std::string>{"earlier.bin", "logo.png"}));
  EXPECT_TRUE(run.tokens.IsEmpty());
  EXPECT_EQ(run.tokens.Current(), nullptr);
}

TEST(StripDataSections, Lines) {
  const Case cases[] = {
      {"a\nDataSection\nb\nEndDataSectionX\nc\n", "a\nc\n"},
      {"a\n data section \nb\n", "a\n"},  // never closed: to the end
      {"  a  \n\n\r\nb", "a\n\r\n"},
      {"", ""},
  };
  for (const Case& c : cases) {
    tavlen::Run run;
    EXPECT_EQ(StripDataSections(run, c.in), c.out) << c.in;
    EXPECT_TRUE(run.BinaryFiles.empty());
  }
}

TEST(AnalyzeCompilerInfos, Directives) {
  struct DirectiveCase {
    std::string code, profile;
    int do_not_copy;
  };
  const DirectiveCase cases[] = {
      {"x = 1 : TVL_Converter_SetProfile\n\"Test\"\n", "Test", 0},
      {"TVL_Converter_SetProfile \"Test\"\ntvl_converter_setprofile \"Live\"\n", "Live", 0},
      {"TVL_Converter_SetProfile \"Test\"\nTVL_Converter_SetProfile\n", "Test", 0},
      {"TVL_CONVERTER_DONOTCOPY\n", "", 1},
      {"; TVL_Converter_SetProfile \"A\" TVL_Converter_DoNotCopy\ns$ = \"TVL_Converter_DoNotCopy\"\n", "", 0},
      {"s$ = \"before\"\nTVL_Converter_SetProfile x \"Pro\" \"Other\"\n", "Pro", 0},
  };
  for (const DirectiveCase& c : cases) {
    tavlen::Run run;
    AnalyzeCompilerInfos(run, c.code);
    EXPECT_EQ(run.settings.ProfileName, c.profile) << c.code;
    EXPECT_EQ(run.settings.DoNotCopy, c.do_not_copy) << c.code;
  }
}

// The few lines that hold a statement's word are found wherever the word stands, in a text
// with CR LF or without, and only a word that is a whole token counts.
TEST(AnalyzeCompilerInfos, WordAnywhereInALongText) {
  for (size_t before = 0; before <= 40; ++before)
    for (const char* end : {"\n", "\r\n"}) {
      std::string code = std::string(before, 'x') + end + "y = 1 : tvl_CONVERTER_SetProfile" + end +
                         "\"Pro" + std::to_string(before) + "\"" + end + "a_tvl_converter_donotcopy" + end;
      tavlen::Run run;
      AnalyzeCompilerInfos(run, code);
      EXPECT_EQ(run.settings.ProfileName, "Pro" + std::to_string(before)) << code;
      EXPECT_EQ(run.settings.DoNotCopy, 0) << code;
    }
}

TEST(StripDataSections, BinaryNamesAfterCrLfLines) {
  for (size_t before = 0; before <= 33; ++before) {
    tavlen::Run run;
    std::string code = "head\r\n" + std::string(before, ' ') + "IncludeBinary \"a.bin\"\r\nx\nINCLUDEBINARY\n\"b.bin\"\n";
    StripDataSections(run, code);
    EXPECT_EQ(run.BinaryFiles, (std::vector<std::string>{"a.bin"})) << before;
  }
}

// The text passes in the driver's order over one source.
TEST_F(IncludeFolder, PassesInOrder) {
  Write("data.pbi", "DataSection\r\n  Names:\r\n  Data.s \"Ann\", \"Bob\"\r\nEndDataSection\r\n");
  std::string code =
      "DisableDebugger\r\n"
      "TVL_Converter_SetProfile \"Dev\"\r\n"
      "Macro Twice(x)\r\n  (x*2)\r\nEndMacro\r\n"
      "IncludeFile \"data.pbi\"\r\n"
      "\r\n"
      "Restore Names\r\n"
      "Read.s a$";
  std::string text = RemoveMacroAndCommentBlocks(run_, code);
  text = ResolveIncludes(run_, text);
  text = RemoveMacroAndCommentBlocks(run_, text);
  text = ConvertDataSections(run_, text);
  text = StripDataSections(run_, text);
  AnalyzeCompilerInfos(run_, text);
  EXPECT_EQ(text,
            "var TVL_Label_Names = 0\r\n\r\ncCommonTVL_Global_Label = TVL_Label_Names\r\n\r\n"
            "cCommonTVL_DataArray=[\"Ann\",\"Bob\"]\r\n"
            "DisableDebugger\n"
            "TVL_Converter_SetProfile \"Dev\"\n"
            "Restore Names\n"
            "Read . s a$\n");
  EXPECT_EQ(run_.settings.ProfileName, "Dev");
}

// A source file with a macro, a comment block and an include file holding its data section.
TEST(TextPasses, SourceFileWithIncludedDataSection) {
  tavlen::Run run;
  run.SourceFile = std::string(TAVLEN_SOURCE_DIR) + "/tests/unit/fixtures/finish/includes.pb";
  std::string text = RemoveMacroAndCommentBlocks(run, "DisableDebugger\r\n" + LoadTextFile(run.SourceFile));
  text = ResolveIncludes(run, text);
  text = RemoveMacroAndCommentBlocks(run, text);
  text = ConvertDataSections(run, text);
  text = StripDataSections(run, text);
  AnalyzeCompilerInfos(run, text);
  // "Restore Names :" is no label: only the label line of the data section counts
  EXPECT_EQ(text,
            "var TVL_Label_Names = 0\r\n\r\ncCommonTVL_Global_Label = TVL_Label_Names\r\n\r\n"
            "cCommonTVL_DataArray=[\"Ann\",\"Bob\"]\r\n"
            "DisableDebugger\nRestore Names : Read . s first$\nTVL_Converter_SetProfile\n\"Live\"\n");
  EXPECT_EQ(run.settings.ProfileName, "Live");
  EXPECT_EQ(run.settings.DoNotCopy, 0);
}

}  // namespace
}  // namespace tavlen
