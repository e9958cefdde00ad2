// Where the source comes from (the command line or the IDE's editor), the compiler's syntax
// check, and the debugger line put in front of the source.
#pragma once
#include <string>

#include "converter/run.h"

namespace tavlen {

// Editor messages of the IDE's editor control.
constexpr long SCI_GETLENGTH = 2006;
constexpr long SCI_GETCHARAT = 2007;
// How long one editor request may take before the capture gives up.
constexpr int kEditorTimeoutMs = 5000;

// The first command-line argument, "" when there is none. An argument that still begins with a
// double quote (a caller that quoted by hand) runs to the next double quote, without the quotes.
std::string FirstArgument(int argc, char** argv);
// Copies the text of the editor named by PB_TOOL_Scintilla into a new temporary source file
// and gives its path (also kept in run.TempSourceFile); "" without an editor or its text.
std::string ReadSourceFromEditor(Run& run);
// Runs "PBCompiler /CHECK SourceFile", reporting each output line as it comes; true when the
// compiler ended with exit code 0.
bool RunSyntaxCheck(Run& run);
// "DisableDebugger" CR LF when PB_TOOL_Debugger is "0", else "EnableDebugger" CR LF.
std::string DebuggerLine();
// The text the conversion starts from: the debugger line, then the whole source file.
std::string LoadSourceWithDebuggerLine(const std::string& source_file);

}  // namespace tavlen
