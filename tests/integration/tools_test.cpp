// The stand-ins for the compiler and the profile editor.
#include <gtest/gtest.h>

#include "sandbox.h"

using sandbox::Sandbox;

namespace {

// Paths to the built programs; since they contain "/", Run starts them as given and not from
// app().
const std::string kCompiler = std::string(TAVLEN_APP_DIR) + "/pbcompiler";
const std::string kOsprey = std::string(TAVLEN_APP_DIR) + "/Osprey";

TEST(CompilerStandIn, CheckFindsUnbalancedBlocksAndOpenStrings) {
  Sandbox box;
  struct Case {
    const char* name;
    std::string source;
    int exit_code;
    std::string out;
  };
  // Each case rewrites check.pb; the expected output lists one problem per LF-ended line. The
  // clean case shows keywords inside strings or after ";" ignored, ":" joining statements, Until
  // and ForEver both closing Repeat, a Macro body not checked, and "*Next.S" not read as Next.
  const Case cases[] = {
      {"clean", "If a = 1 : Debug \"x ; EndIf\" : EndIf ; EndSelect\r\nProcedure.s P()\r\n  ProcedureReturn \"p\"\r\n"
                "EndProcedure\r\nRepeat : x + 1 : Until x > 3\r\nRepeat\r\nForEver\r\nForEach l() : Next\r\n"
                "Macro M(a)\r\n  If a\r\nEndMacro\r\nStructure S\r\n  *Next.S\r\nEndStructure\r\n",
       0, ""},
      {"wrong closer", "If a\r\n  For i = 1 To 2\r\n  Wend\r\nEndIf\r\n", 1,
       "Line 3: 'Wend' does not close 'For' of line 2\n"},
      {"closer alone", "Debug 1\nEndSelect\n", 1, "Line 2: 'EndSelect' without an open block\n"},
      {"not closed", "While x\r\n  Select y\r\n  EndSelect\r\n", 1, "Line 1: 'While' is not closed\n"},
      {"open string", "a$ = \"abc\r\nb$ = 'c\r\n", 1,
       "Line 1: string literal is not closed\nLine 2: string literal is not closed\n"},
      {"utf-8 mark", "\xEF\xBB\xBFIf x\n", 1, "Line 1: 'If' is not closed\n"},
      // a field named like a keyword closes nothing
      {"fields", "a\\next = b\r\nSelect s\\default\r\nCase 1 : x = s\\endif\r\nEndSelect\r\n", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = box.Write("check.pb", c.source);
    sandbox::Result r = box.Run(kCompiler, {"/CHECK", path});
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.exit_code, c.exit_code);
  }
  // A missing source file fails with exit 1 and some message.
  sandbox::Result missing = box.Run(kCompiler, {"/CHECK", box.root() + "none.pb"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.out, "");
}

TEST(CompilerStandIn, CannotBuildProgramsAndSaysSo) {
  Sandbox box;
  std::string path = box.Write("tempcgi.pb", "Debug 1\r\n");
  // A build with /EXE is refused with a message and leaves no output file.
  sandbox::Result r = box.Run(kCompiler, {path, "/EXE", box.root() + "app.cgi"});
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.out.find("cannot build programs"), std::string::npos);
  EXPECT_FALSE(box.Exists("app.cgi"));
}

TEST(CompilerStandIn, ServesAsTavlensSyntaxCheck) {
  Sandbox box;
  std::string bad = box.Write("src/bad.pb", "If a\r\n");
  // Tavlen runs the check through PB_TOOL_Compiler, prints its lines between "Syntaxcheck..." and
  // "SyntaxCheck not OK", and ends with the exit prompt.
  sandbox::Result r = box.Run("Tavlen", {bad}, {{"PB_TOOL_Compiler", kCompiler}});
  EXPECT_EQ(sandbox::Lines(r.out),
            (std::vector<std::string>{"Tavlen V2014-01-12", "------------------------", "SourceFile: '" + bad + "'", "",
                                      "Syntaxcheck...", "Line 1: 'If' is not closed", "SyntaxCheck not OK", "",
                                      "Press return to exit"}));
}

TEST(OspreyStandIn, AddsAMissingProfileWithEveryKeyThenOpensTheEditor) {
  Sandbox box;
  // The editor script records each argument followed by "|", so the calls can be read back in
  // order.
  std::string editor = box.Script("bin/editor", "printf '%s|' \"$@\" >> \"" + box.root() + "edited\"\n");
  std::string ini = box.user_folder() + "Tavlen.ini";
  box.Write(ini, "[profile:old]\r\nserverpath = /srv\r\n");

  // EDITOR holding a program and an argument is split, so "--wait" comes before the file path.
  sandbox::Result r = box.Run(kOsprey, {"demo"}, {{"EDITOR", editor + " --wait"}});
  EXPECT_EQ(r.exit_code, 0);
  // The added section starts with a blank line and lists every key with an empty value, each line
  // ended by CR LF.
  const std::string added =
      "\r\n[profile:demo]\r\napplicationname = \r\nserverpath = \r\nserveraddress = \r\ncgifilename = \r\n"
      "cgiaddress = \r\nftphost = \r\nftpuser = \r\nftppass = \r\njqueryuicss = \r\njqueryuijs = \r\njqueryjs = \r\n";
  EXPECT_EQ(box.Read(ini), "[profile:old]\r\nserverpath = /srv\r\n" + added);
  EXPECT_EQ(box.Read("edited"), "--wait|" + ini + "|");

  // A profile that is there is left alone; VISUAL comes before EDITOR.
  r = box.Run(kOsprey, {"old"}, {{"VISUAL", editor}, {"EDITOR", "/nonexistent"}});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(box.Read(ini), "[profile:old]\r\nserverpath = /srv\r\n" + added);
  EXPECT_EQ(box.Read("edited"), "--wait|" + ini + "|" + ini + "|");
}

TEST(OspreyStandIn, CreatesTheProfilesFileForANewUser) {
  Sandbox box;
  // With EDITOR set to true the editor ends at once; the user folder and profiles file did not
  // exist before.
  sandbox::Result r = box.Run(kOsprey, {"first"}, {{"EDITOR", "true"}});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(box.Read(box.user_folder() + "Tavlen.ini").rfind("[profile:first]\r\napplicationname = \r\n", 0), 0u);
}

}  // namespace
