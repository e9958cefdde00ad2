// The conversion chain of a run, in-process, from source text to script text: the text passes,
// the server-code split, the token passes, the directive passes and the final text. No file
// is read or written, no program started: the framework rows come from memory, include files
// are looked up in a folder that does not exist, and the profile names a CGI template that is
// not there, so a source with server procedures keeps its client text without a CGI build.
// Shared by the benchmarks, the fuzz targets and the regression tests.
#pragma once
#include <string>
#include <string_view>
#include <utility>

#include "converter/directives.h"
#include "converter/finish.h"
#include "converter/run.h"
#include "converter/servercode.h"
#include "converter/source.h"
#include "converter/textpasses.h"
#include "converter/tokenpasses/convert.h"
#include "converter/tokenpasses/framework.h"

namespace tavlen::pipeline {

// The rows of the built framework.db (runtime/framework.sql), in table order.
inline const MemoryFrameworkSource& Framework() {
  static const MemoryFrameworkSource source = [] {
    MemoryFrameworkSource s;
    const char* const libraries[][2] = {
        {"String", "Asc"}, {"String", "Bin"}, {"String", "Chr"}, {"String", "CountString"},
        {"String", "FindString"}, {"String", "Hex"}, {"String", "InsertString"}, {"String", "LCase"},
        {"String", "Left"}, {"String", "Len"}, {"String", "LSet"}, {"String", "LTrim"}, {"String", "Mid"},
        {"String", "RemoveString"}, {"String", "ReplaceString"}, {"String", "ReverseString"},
        {"String", "Right"}, {"String", "RSet"}, {"String", "RTrim"}, {"String", "Space"}, {"String", "Str"},
        {"String", "StrD"}, {"String", "StrF"}, {"String", "StringField"}, {"String", "Trim"},
        {"String", "UCase"}, {"String", "Val"}, {"String", "ValD"}, {"String", "ValF"}, {"Math", "Abs"},
        {"Math", "ACos"}, {"Math", "ASin"}, {"Math", "ATan"}, {"Math", "Cos"}, {"Math", "Exp"},
        {"Math", "Int"}, {"Math", "Log"}, {"Math", "Log10"}, {"Math", "Mod"}, {"Math", "Pow"},
        {"Math", "Random"}, {"Math", "Round"}, {"Math", "Sign"}, {"Math", "Sin"}, {"Math", "Sqr"},
        {"Math", "Tan"}, {"Sort", "SortArray"}, {"Sort", "RandomizeArray"}, {"Sort", "RandomizeList"},
        {"Common", "Read"}, {"Common", "Restore"}, {"Common", "End"}, {"Map", "AddMapElement"},
        {"Map", "FindMapElement"}, {"Map", "MapKey"}, {"Map", "MapSize"}};
    for (const auto& row : libraries) s.Function(row[0], row[1]);
    for (const char* constant : {"PB_Sort_Ascending", "PB_Sort_Descending", "PB_Sort_NoCase",
                                 "PB_String_CaseSensitive", "PB_String_NoCase", "PB_Round_Down", "PB_Round_Up",
                                 "PB_Round_Nearest", "PB_Byte", "PB_Word", "PB_Long", "PB_Character", "PB_Quad",
                                 "PB_Integer", "PB_Ascii", "PB_Unicode"})
      s.Constant(constant);
    return s;
  }();
  return source;
}

// A run set up for Convert: the in-memory framework, console lines dropped, a profile whose
// CGI template is missing. What an earlier conversion left in run is cleared; the token list
// keeps its storage.
inline void Prepare(Run& run) {
  run.settings = Settings{};
  run.SourceCode.clear();
  run.TempSourceFile.clear();
  run.ErrorFlag = 0;
  run.Messages.clear();
  run.BinaryFiles.clear();
  run.tokens.Clear();
  run.print = [](const std::string&) {};
  run.framework = &Framework();
  run.SourceFile = "/nonexistent-tavlen-folder/source.pb";
  run.SystemPath = "/nonexistent-tavlen-folder/system/";
  run.settings.CgiFilename = "/nonexistent-tavlen-folder/app.cgi";
  run.settings.CgiAddress = "http://localhost/app.cgi";
}

// Called after each step with its name; the benchmark times the steps with it.
using StepHook = void (*)(const char* step);

// The script text for source as a run would make it from a source file holding those bytes
// (the debugger line in front); "" where a run would stop before the script.
inline std::string Convert(Run& run, std::string_view source, StepHook done = nullptr) {
  auto mark = [&](const char* step) {
    if (done) done(step);
  };
  std::string code = DebuggerLine();
  code.append(source);
  code = RemoveMacroAndCommentBlocks(run, std::move(code));
  mark("RemoveMacroAndCommentBlocks");
  if (code.empty()) return "";
  code = ResolveIncludes(run, std::move(code));
  mark("ResolveIncludes");
  code = RemoveMacroAndCommentBlocks(run, std::move(code));
  mark("RemoveMacroAndCommentBlocks");
  code = ConvertDataSections(run, code);
  mark("ConvertDataSections");
  code = StripDataSections(run, std::move(code));
  mark("StripDataSections");
  AnalyzeCompilerInfos(run, code);
  mark("AnalyzeCompilerInfos");
  code = SplitServerCode(run, code);
  mark("SplitServerCode");
  if (code.empty()) return "";
  if (done) {
    // The token passes one by one, as ConvertToJavaScript runs them.
    run.tokens.RefillGiven(std::move(code));
    std::string().swap(code);  // as ConvertToJavaScript gives it back
    mark("Refill");
    for (const TokenPass& pass : ConvertChain()) {
      if (!pass.Apply(run)) return "";
      mark(pass.Name);
    }
    code = run.tokens.Join();
    mark("Join");
  } else {
    code = ConvertToJavaScript(run, std::move(code));
  }
  run.tokens.Release();  // as a run does
  if (code.empty()) return "";
  mark("Release");
  std::string script = UncommentAndFinishJavaScript(run, std::move(code));
  mark("UncommentAndFinishJavaScript");
  return script;
}

// The same on a fresh run.
inline std::string Convert(std::string_view source) {
  Run run;
  Prepare(run);
  return Convert(run, source);
}

}  // namespace tavlen::pipeline
