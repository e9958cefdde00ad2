/*
 * Gets the program's source and readies it for conversion. FirstArgument takes the path from the
 * command line, and ReadSourceFromEditor copies the IDE editor's text into a temporary file kept
 * in run.TempSourceFile. RunSyntaxCheck has the compiler check run.SourceFile and passes its
 * output to AddMessage. LoadSourceWithDebuggerLine puts the debugger line chosen by
 * PB_TOOL_Debugger in front of the file's text.
 */
#include "converter/source.h"

#include "common/text.h"
#include "converter/textfile.h"
#include "platform/platform.h"

namespace tavlen {

std::string FirstArgument(int argc, char** argv) {
  if (argc < 2 || !argv[1]) return "";
  std::string arg = argv[1];
  if (!arg.empty() && arg[0] == '"') {
    size_t end = arg.find('"', 1);
    // The text between the quotes: for "a b" end is 4, so 3 characters from index 1 give a b; with
    // no closing quote the rest of the argument is taken.
    return arg.substr(1, end == std::string::npos ? std::string::npos : end - 1);
  }
  return arg;
}

std::string ReadSourceFromEditor(Run& run) {
  long long handle = Val(platform::GetEnv("PB_TOOL_Scintilla"));
  // Without an editor handle (Val gives 0), the path already in run.TempSourceFile is given back
  // unchanged, as on each early return below.
  if (handle == 0) return run.TempSourceFile;
  std::string endpoint = std::to_string(handle);

  long length = 0;
  if (!platform::SendEditorMessage(endpoint, SCI_GETLENGTH, 0, 0, &length, kEditorTimeoutMs)) return run.TempSourceFile;
  std::string text;
  for (long pos = 0; pos < length; ++pos) {
    long answer = 0;
    // An editor that stops answering gives no source at all rather than a part of it.
    if (!platform::SendEditorMessage(endpoint, SCI_GETCHARAT, pos, 0, &answer, kEditorTimeoutMs)) return run.TempSourceFile;
    // The character is the answer's low byte; zero bytes are dropped.
    char byte = static_cast<char>(answer & 0xFF);
    if (byte != 0) text += byte;
  }
  if (text.empty()) return run.TempSourceFile;
  text += "\r\n";

  std::string path = platform::TempFolder() + "tavlen_temp_" + std::to_string(platform::Now()) + ".pb";
  // The name is predictable, so a file that someone else put there is never written or used.
  if (!platform::WritePrivateFile(path, text) && platform::FileSize(path) != -1) return run.TempSourceFile;
  run.TempSourceFile = path;
  return run.TempSourceFile;
}

bool RunSyntaxCheck(Run& run) {
  AddMessage(run, "", 0);
  AddMessage(run, "Syntaxcheck...", 0);
  auto compiler = platform::RunProgramWithOutput(run.PBCompiler, {"/CHECK", platform::PathParameter(run.SourceFile)}, "");
  if (!compiler) {
    AddMessage(run, "", 0);
    AddMessage(run, "Something went wrong :-(", 1);
    AddMessage(run, "", 0);
    return false;
  }
  while (compiler->IsRunning()) {
    if (compiler->AvailableOutput()) AddMessage(run, compiler->ReadLine(), 0);
  }
  return compiler->ExitCode() == 0;
}

std::string DebuggerLine() {
  return platform::GetEnv("PB_TOOL_Debugger") == "0" ? "DisableDebugger\r\n" : "EnableDebugger\r\n";
}

std::string LoadSourceWithDebuggerLine(const std::string& source_file) {
  return DebuggerLine() + LoadTextFile(source_file);
}

}  // namespace tavlen
