// The CGI build inside a whole run of Tavlen: what the console shows from the profile's
// settings on, and which files the run leaves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "sandbox.h"

namespace fs = std::filesystem;
using sandbox::Lines;
using sandbox::Sandbox;
using Lines_t = std::vector<std::string>;

namespace {

const char* kSource =
    "TVL_Converter_SetProfile \"cgi\"\r\n"
    "ProcedureDLL.s Add(a.s, b.s)\r\n"
    "  ProcedureReturn a + b\r\n"
    "EndProcedure\r\n"
    "Debug Add(\"1\", \"2\")\r\n";

class CgiRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    site_ = box_.root() + "site/";
    fs::create_directories(site_);
    cgi_ = site_ + "app.cgi";
    box_.Script("bin/xdg-open", "exit 0\n");
    Compiler("echo \"compiling $1\"\necho \"into $3\"\n: > \"$3\"\nexit 0\n");
    Profile("http://localhost/cgi-bin/app.cgi");
    source_ = box_.Write("src/app.pb", kSource);
  }

  // The compiler double passes every syntax check; body answers the CGI build.
  void Compiler(const std::string& body) {
    compiler_ = box_.Script("bin/compiler", "if [ \"$1\" = \"/CHECK\" ]; then exit 0; fi\n" + body);
  }
  void Profile(const std::string& cgiAddress) {
    box_.Write(box_.user_folder() + "Tavlen.ini",
               "[profile:cgi]\r\napplicationname = app\r\nserverpath = " + site_ + "\r\ncgifilename = " + cgi_ +
                   "\r\ncgiaddress = " + cgiAddress + "\r\njqueryjs = <!-- jq -->\r\n");
  }
  // The console lines after the last of the profile's "Setting ..." lines.
  Lines_t AfterSettings() {
    const char* path = std::getenv("PATH");
    result_ = box_.Run("Tavlen", {source_},
                       {{"PB_TOOL_Compiler", compiler_}, {"PATH", box_.root() + "bin:" + (path ? path : "/usr/bin:/bin")}});
    EXPECT_EQ(result_.exit_code, 0);
    Lines_t lines = Lines(result_.out);
    for (size_t i = lines.size(); i-- > 0;)
      if (lines[i].rfind("Setting ", 0) == 0) return Lines_t(lines.begin() + static_cast<long>(i) + 1, lines.end());
    ADD_FAILURE() << result_.out;
    return {};
  }

  Sandbox box_;
  sandbox::Result result_;
  std::string site_, cgi_, compiler_, source_;
};

TEST_F(CgiRunTest, BuildsTheCgiProgramAndDeploysThePage) {
  box_.Write(cgi_, "old program");
  EXPECT_EQ(AfterSettings(), Lines_t({"Trying to delete '" + cgi_ + "'. 1 try...", "compiling " + box_.root() + "src/tempcgi.pb",
                                      "into " + cgi_, "", "Copying...", "", "Ready :-)", ""}));
  EXPECT_EQ(box_.Read(cgi_), "");  // the compiler's new program, not the old one

  // The shipped template, filled: the server procedure and the dispatch on its name.
  const std::string cgiSource = box_.Read("src/tempcgi.pb");
  // (The text passes before the split have given the lines their own spacing.)
  EXPECT_NE(cgiSource.find("Add ( a . s , b . s )\nProcedureReturn a + b\nEndProcedure\n"), std::string::npos) << cgiSource;
  EXPECT_NE(cgiSource.find(" Select Request \r\n\tCase \"add\"\r\n\t\tHTTP_Content(@HTTP, Add( GetValue(\"a\"),  GetValue(\"b\")))\r\n"),
            std::string::npos);
  EXPECT_EQ(cgiSource.find("; ### Tavlen"), std::string::npos);

  // The page calls the CGI address; the server procedure's body stays off the page.
  const std::string script = box_.Read(site_ + "app.js");
  EXPECT_NE(script.find("url : 'http://localhost/cgi-bin/app.cgi?request=Add'"), std::string::npos) << script;
  EXPECT_EQ(script.find("a + b"), std::string::npos) << script;
}

TEST_F(CgiRunTest, FailedBuildIsFatalButThePageIsStillDeployed) {
  Compiler("echo 'cannot build'\nexit 2\n");
  EXPECT_EQ(AfterSettings(), Lines_t({"cannot build", "", "Press return to continue", "", "", "Copying...", "", "Ready :-)", "",
                                      "", "Press return to exit"}));
  EXPECT_TRUE(box_.Exists(site_ + "app.js"));
}

TEST_F(CgiRunTest, MissingCgiAddressStopsTheRun) {
  Profile("");
  EXPECT_EQ(AfterSettings(), Lines_t({"", "Found ServerCode but 'CgiAddress' is empty", "", "", "Press return to exit"}));
  EXPECT_FALSE(box_.Exists(site_ + "app.js"));
  EXPECT_FALSE(box_.Exists("src/tempcgi.pb"));
}

}  // namespace
