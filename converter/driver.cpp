/*
 * Drives one whole run of the converter through three phases that all share the caller's Run
 * object: start-up, checks and conversion. Start-up clears the run's lists and fills its paths
 * from the program folder, the app-data folder and the PB_TOOL_ environment variables. Start-up
 * may end the run early by starting Osprey. Otherwise Checks must pass before Convert is called.
 * Convert passes the source text from step to step through run.SourceCode, and any step may stop
 * it. Whatever happened, a closing prompt waits for return only when ErrorFlag is 1.
 */
#include "converter/driver.h"

#include <utility>

#include "common/paths.h"
#include "common/text.h"
#include "converter/directives.h"
#include "converter/deploy.h"
#include "converter/finish.h"
#include "converter/profilechoice.h"
#include "converter/servercode.h"
#include "converter/tokenpasses/convert.h"
#include "converter/source.h"
#include "converter/textpasses.h"
#include "platform/platform.h"

namespace tavlen {
namespace {

// Only -1 counts as absent, so any other negative size, such as the -2 tested for AppDataPath,
// counts as present.
bool Missing(const std::string& path) { return platform::FileSize(path) == -1; }

// A line printed past AddMessage: the closing prompt.
void PrintDirect(Run& run, const std::string& text) {
  if (run.print) run.print(text);
  else platform::ConsoleWriteLine(text);
}

// Start-up (A). False when the run ends here because the tool word started Osprey.
bool StartUp(Run& run) {
  run.profiles.clear();
  run.Messages.clear();
  run.FrameworkFiles.clear();
  run.BinaryFiles.clear();
  run.SystemPath = GetProgramPath() + "system" + platform::kSeparator;
  run.PBCompiler = platform::GetEnv("PB_TOOL_Compiler");
  run.ProfileIniPath = GetAppDataPath("varnekstudio", "Tavlen") + "Tavlen.ini";
  MoveProfileFileToUserFolder(run.ProfileIniPath);
  run.AppDataPath = GetAppDataPath("varnekstudio", "Tavlen");
  run.ToolWord = platform::GetEnv("PB_TOOL_Word");

  std::string osprey = GetProgramPath() + platform::ExecutableName("Osprey");
  // Both sides are lower-cased, so any case of the tool word matches. If Osprey is missing or has
  // size 0, the normal run goes on instead.
  if (LCase(run.ToolWord) == LCase("TVL_Converter_SetProfile") && platform::FileSize(osprey) > 0) {
    platform::RunProgram(osprey, {}, "", false);
    return false;
  }
  platform::SetConsoleTitle(kTitle);
  AddMessage(run, kTitle, 0);
  AddMessage(run, "------------------------", 0);
  return true;
}

// Checks (B). False when one failed; its reason has been reported.
bool Checks(Run& run, const std::string& argument) {
  std::string program = GetProgramPath();
  if (Missing(run.PBCompiler)) {
    AddMessage(run, "PBCompiler not found: '" + run.PBCompiler + "'", 1);
    return false;
  }
  for (const char* tool : {"Kestrel", "Osprey"}) {
    std::string name = platform::ExecutableName(tool);
    if (Missing(program + name)) {
      AddMessage(run, name + " not found", 1);
      return false;
    }
  }
  // Any result other than -2 fails this check.
  if (platform::FileSize(run.AppDataPath) != -2) {
    AddMessage(run, "Couldn't create AppDataPath", 1);
    return false;
  }
  if (Missing(program + "framework.db")) {
    AddMessage(run, "framework.db not found", 1);
    return false;
  }
  run.SourceFile = argument;
  // An empty argument falls back to the editor's source. If that also gives "", the usage line is
  // reported.
  if (run.SourceFile.empty()) run.SourceFile = ReadSourceFromEditor(run);
  if (run.SourceFile.empty()) {
    AddMessage(run, "Aufruf: Tavlen sourcefile.pb", 1);
    return false;
  }
  if (Missing(run.SourceFile)) {
    AddMessage(run, "File not found: '" + run.SourceFile + "'", 1);
    return false;
  }
  AddMessage(run, "SourceFile: '" + run.SourceFile + "'", 0);
  if (!RunSyntaxCheck(run)) {
    AddMessage(run, "SyntaxCheck not OK", 1);
    return false;
  }
  return true;
}

// Conversion and deployment (C). Returns at the first step that stops the run.
void Convert(Run& run) {
  AddMessage(run, "", 0);
  AddMessage(run, "PreProcessing...", 0);
  AddMessage(run, "", 0);
  run.SourceCode = LoadSourceWithDebuggerLine(run.SourceFile);

  // Each step takes the text moved out of run.SourceCode, and its result is stored back there. The
  // removal runs again after ResolveIncludes so that included text is cleaned as well.
  run.SourceCode = RemoveMacroAndCommentBlocks(run, std::move(run.SourceCode));
  if (run.SourceCode.empty()) {
    // Only this stop sets ErrorFlag here; the later returns leave it as it stands.
    run.ErrorFlag = 1;
    return;
  }
  run.SourceCode = ResolveIncludes(run, std::move(run.SourceCode));
  run.SourceCode = RemoveMacroAndCommentBlocks(run, std::move(run.SourceCode));
  run.SourceCode = ConvertDataSections(run, run.SourceCode);
  run.SourceCode = StripDataSections(run, std::move(run.SourceCode));
  AddMessage(run, "Analyzing CompilerInfos...", 0);
  AddMessage(run, "", 0);
  AnalyzeCompilerInfos(run, run.SourceCode);
  if (!ChooseProfile(run)) return;
  run.SourceCode = SplitServerCode(run, run.SourceCode);
  if (run.SourceCode.empty()) return;
  run.SourceCode = ConvertToJavaScript(run, std::move(run.SourceCode));
  // The script is finished from its text: the token list's memory serves the last passes.
  run.tokens.Release();
  // This check comes after Release, so the token memory is freed on this stop too.
  if (run.SourceCode.empty()) return;
  run.SourceCode = UncommentAndFinishJavaScript(run, std::move(run.SourceCode));
  Deploy(run);
}

}  // namespace

int RunConverter(Run& run, const std::string& argument) {
  if (!StartUp(run)) return 0;
  if (Checks(run, argument)) Convert(run);
  // The prompt depends only on ErrorFlag being 1, whichever phase set it.
  if (run.ErrorFlag == 1) {
    PrintDirect(run, "");
    PrintDirect(run, "Press return to exit");
    platform::ConsoleReadLine();
  }
  return 0;
}

int ConverterMain(int argc, char** argv) {
  Run run;
  // The result of RunConverter is ignored, so the process always exits with 0.
  RunConverter(run, FirstArgument(argc, argv));
  return 0;
}

}  // namespace tavlen
