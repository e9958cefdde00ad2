// A run whose source comes from the IDE's editor, through to the deployment.
#include <gtest/gtest.h>

#include <filesystem>

#include "../unit/source_editor_double.h"
#include "sandbox.h"

namespace fs = std::filesystem;
using sandbox::Sandbox;

namespace {

// Serves text as the editor's content, one character per request.
FakeEditor EditorHolding(const Sandbox& box, const std::string& handle, const std::string& text) {
  // FakeEditor answers each request line under runtime() for this handle: "2006 0 0" gets the
  // text's length, any other request gets the byte at the position read from its sixth character
  // on, as an unsigned number, or 0 past the end.
  return FakeEditor(box.runtime(), handle, [text](const std::string& line) {
    if (line == "2006 0 0") return std::to_string(text.size()) + "\n";
    size_t pos = std::stoul(line.substr(5));
    return std::to_string(pos < text.size() ? static_cast<unsigned char>(text[pos]) : 0) + "\n";
  });
}

std::vector<std::string> TempSources(const Sandbox& box) {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(box.temp()))
    if (e.path().filename().string().rfind("tavlen_temp_", 0) == 0) names.push_back(e.path().string());
  return names;
}

TEST(SourceCapture, AnEditorSourceIsDeployedAndItsTemporaryFileDeleted) {
  Sandbox box;
  box.Write(box.user_folder() + "Tavlen.ini",
            "[profile:t]\r\nserverpath = " + box.root() + "out/\r\napplicationname = app\r\n");
  fs::create_directories(box.root() + "out");
  // Relative include files are looked up beside the temporary source, not in the current folder.
  box.Write("part.pbi", "Debug \"from the wrong folder\"\r\n");
  // The include beside the temporary source in temp() must win over the one in the root, which is
  // the run's working folder.
  box.Write(box.temp() + "part.pbi", "Debug \"from the include\"\r\n");
  std::string opened = box.root() + "opened";
  box.Script("bin/xdg-open", "printf '%s' \"$1\" > \"" + opened + "\"\n");
  auto editor = EditorHolding(box, "77", "TVL_Converter_SetProfile \"t\"\r\nXIncludeFile \"part.pbi\"\r\nDebug \"hi\"");

  // With no arguments Tavlen reads its source through the editor handle given in
  // PB_TOOL_Scintilla.
  sandbox::Result r = box.Run("Tavlen", {},
                              {{"PB_TOOL_Compiler", box.Script("bin/compiler", "exit 0\n")},
                               {"PB_TOOL_Scintilla", "77"},
                               {"PATH", box.root() + "bin:" + box.BaseEnvironment()["PATH"]}});
  std::vector<std::string> lines = sandbox::Lines(r.out);
  ASSERT_GE(lines.size(), 3u);
  // The third console line names the temporary source, created in temp() with the "tavlen_temp_"
  // prefix.
  EXPECT_EQ(lines[2].rfind("SourceFile: '" + box.temp() + "tavlen_temp_", 0), 0u) << lines[2];
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Ready :-)"), lines.end()) << r.out;
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "Press return to exit"), lines.end()) << r.out;
  std::string script = box.Read("out/app.js");
  EXPECT_NE(script.find("from the include"), std::string::npos) << script;
  EXPECT_NE(script.find("\"hi\""), std::string::npos) << script;
  EXPECT_EQ(script.find("wrong folder"), std::string::npos) << script;
  // A run that deploys removes its temporary source.
  EXPECT_TRUE(TempSources(box).empty());
  // The opener runs on its own: its file may exist a moment before its text is in it.
  for (int i = 0; i < 250 && (!box.Exists(opened) || box.Read(opened).empty()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(box.Read(opened), "file://" + box.root() + "out/index.html");
}

// The sandbox has no profiles file, so the run stops before deployment and the temporary source
// stays.
TEST(SourceCapture, ARunThatStopsEarlyLeavesTheTemporaryFile) {
  Sandbox box;
  auto editor = EditorHolding(box, "78", "Debug 1");
  sandbox::Result r = box.Run("Tavlen", {},
                              {{"PB_TOOL_Compiler", box.Script("bin/compiler", "exit 0\n")}, {"PB_TOOL_Scintilla", "78"}});
  EXPECT_EQ(r.exit_code, 0);
  std::vector<std::string> left = TempSources(box);
  ASSERT_EQ(left.size(), 1u) << r.out;
  // The editor's text gets CR LF added at its end in the temporary file.
  EXPECT_EQ(box.Read(left[0]), "Debug 1\r\n");
}

}  // namespace
