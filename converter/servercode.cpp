#include "converter/servercode.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "common/text.h"
#include "converter/tokenpasses/passtext.h"
#include "converter/finish.h"
#include "converter/textfile.h"
#include "converter/textpasses.h"
#include "converter/textscan.h"
#include "platform/platform.h"

namespace tavlen {

namespace {

constexpr const char* kTab = "\t";
constexpr const char* kCrLf = "\r\n";
constexpr const char* kServerCodePlaceholder = "; ### Tavlen ServerCode ###";
constexpr const char* kRequestSelectPlaceholder = "; ### Tavlen RequestSelect ###";
constexpr int kDeleteTries = 10;
constexpr int kDeletePauseMs = 500;

// The compiler's output is shown as it comes, beside the messages but not among them.
void PrintLine(Run& run, const std::string& text) {
  if (run.print) run.print(text);
  else platform::ConsoleWriteLine(text);
}

// The folder part of a path: up to and including its last "/" or "\"; "" without one.
std::string FolderOf(const std::string& path) {
  size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? "" : path.substr(0, cut + 1);
}

// True when the file at path consists of exactly bytes.
bool FileHolds(const std::string& path, const std::string& bytes) {
  if (platform::FileSize(path) != static_cast<int64_t>(bytes.size())) return false;
  std::ifstream in(path, std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return content == bytes;
}

// The word, in any case, is one of the procedure keywords.
bool IsProcedureWord(std::string_view word) {
  return EqualsNoCase(word, "procedure") || EqualsNoCase(word, "proceduredll") || EqualsNoCase(word, "procedurecdll");
}

// With the cursor on a head's "(", gives the names of its parameters and leaves the cursor on
// the closing ")" (or where the head ends). A parameter is named by its first token; its type,
// a default value ("= 5") and the brackets of an array, list or map are skipped, and for the
// latter the name after the keyword is taken.
std::vector<std::string> ParameterNames(Tokens& t) {
  std::vector<std::string> names;
  for (;;) {
    Token* tok = t.StepForward();
    if (!tok || tok->Kind == PBSC_NewLine || tok->Text == ")") return names;
    const std::string_view word = tok->Text;
    if ((EqualsNoCase(word, "list") || EqualsNoCase(word, "array") || EqualsNoCase(word, "map")) && t.NextToken() &&
        t.NextToken()->Kind == PBSC_Identifier)
      tok = t.StepForward();
    names.push_back(tok->Text);
    int depth = 0;
    for (;;) {
      Token* next = t.NextToken();
      if (!next || next->Kind == PBSC_NewLine) return names;
      t.StepForward();
      if (depth == 0 && next->Text == ",") break;
      if (depth == 0 && next->Text == ")") return names;
      if (next->Text == "(") ++depth;
      else if (next->Text == ")") --depth;
    }
  }
}

// The client's stand-in for a server procedure: same head, and a body that asks the CGI
// program synchronously and returns its answer (or jQuery's status and error text).
std::string BuildStub(const Run& run, const std::string& head, const std::string& name,
                      const std::string& parameters) {
  std::string s;
  s.reserve(head.size() + run.settings.CgiAddress.size() + name.size() + parameters.size() + 400);
  s.append(head).append("\n");
  s.append("Protected ReturnValue.s\n");
  s.append("TVL_Converter_Begin_Raw\n");
  s.append("; $('#wait').show();\n");
  s.append("; $.ajax({ \n");
  s.append("; \turl: '").append(run.settings.CgiAddress).append("?request=").append(name).append("', \n");
  s.append("; \ttype: 'GET', \n");
  if (!parameters.empty()) s.append("; \tdata: { ").append(parameters).append(" }, \n");
  s.append("; \tdataType: 'text', \n");
  s.append("; \tasync: false, \n");
  s.append("; \tsuccess: function (result)  { ReturnValue = result }, \n");
  s.append("; \terror:   function (a, b, c) { ReturnValue = b + '/' + c } \n");
  s.append("; }); \n");
  s.append("; $('#wait').hide();\n");
  s.append("TVL_Converter_End_Raw\n");
  s.append("ProcedureReturn ReturnValue\n");
  return s;
}

// Deletes the old CGI program so the compiler's result is the only one found there; tries
// ten times, half a second apart, and lets the build go on either way.
void DeleteOldCgiProgram(Run& run) {
  const std::string& target = run.settings.CgiFilename;
  for (int attempt = 1; attempt <= kDeleteTries; ++attempt) {
    if (platform::FileSize(target) == -1) return;
    AddMessage(run, "Trying to delete '" + target + "'. " + std::to_string(attempt) + " try...", 0);
    platform::DeleteFile(target);
    if (attempt < kDeleteTries) platform::Delay(kDeletePauseMs);
  }
}

// Runs the compiler on the generated CGI source, printing its output as it comes.
void CompileCgiProgram(Run& run, const std::string& cgiSource) {
  auto compiler = platform::RunProgramWithOutput(
      run.PBCompiler, {platform::PathParameter(cgiSource), "/EXE", platform::PathParameter(run.settings.CgiFilename)}, "");
  if (!compiler) {
    AddMessage(run, "", 0);
    AddMessage(run, "Something went wrong :-(", 1);
    AddMessage(run, "", 0);
    return;
  }
  while (compiler->IsRunning())
    if (compiler->AvailableOutput()) PrintLine(run, compiler->ReadLine());
  if (compiler->ExitCode() != 0) {
    AddMessage(run, "", 0);
    AddMessage(run, "Press return to continue", 1);
    AddMessage(run, "", 0);
  }
}

void ReportEmptySetting(Run& run, const std::string& key) {
  AddMessage(run, "", 0);
  AddMessage(run, "Found ServerCode but '" + key + "' is empty", 1);
  AddMessage(run, "", 0);
}

}  // namespace

void ParseProcedureHead(Run& run, const std::string& head, std::string& name, std::string& parameters) {
  Tokens& t = run.tokens;
  t.Refill(head);
  t.Reset();
  while (Token* tok = t.StepForward()) {
    if (tok->Kind != PBSC_Identifier || !IsProcedureWord(tok->Text)) continue;
    if (t.NextTokenIs(".") && !(t.StepForward() && t.StepForward())) break;  // past the return type
    Token* named = t.StepForward();
    if (!named) break;
    name = named->Text;
    Token* open = t.StepForward();
    if (!open) break;
    if (open->Text != "(") continue;
    // The key is the name as the server procedure reads it; the value is the stub's
    // parameter, whose pointer "*" and string "$" the token passes take off («name$» is the
    // script's «name»).
    for (const std::string& p : ParameterNames(t))
      parameters.append("'").append(p).append("': ").append(passtext::WithoutPointerAndStringSuffix(p)).append(", ");
  }
  if (!parameters.empty()) parameters.erase(parameters.size() - 2);
}

std::string BuildRequestSelect(Run& run, const std::string& serverCode) {
  Tokens& t = run.tokens;
  t.Refill(serverCode);
  t.Reset();
  std::string cases;
  while (Token* tok = t.StepForward()) {
    if (tok->Kind != PBSC_Identifier || !EqualsNoCase(tok->Text, "proceduredll")) continue;
    Token* named = t.StepForward();
    if (!named) break;
    if (named->Text == ".") {
      if (!t.StepForward() || !(named = t.StepForward())) break;
    }
    const std::string name = named->Text;
    cases.append(kTab).append("Case \"").append(LCase(name)).append("\"").append(kCrLf);
    cases.append(kTab).append(kTab).append("HTTP_Content(@HTTP, ").append(name).append("(");
    Token* open = t.StepForward();
    if (open && open->Text == "(")
      for (const std::string& p : ParameterNames(t)) cases.append(" GetValue(\"").append(p).append("\"), ");
    // A trailing "," goes, and with it the blanks around the text; done in place, as the
    // text grows with every procedure.
    size_t last = cases.find_last_not_of(' ');
    if (last != std::string::npos && cases[last] == ',') {
      cases.erase(last);
      cases.erase(0, cases.find_first_not_of(' '));
    }
    cases.append("))").append(kCrLf);
    if (!open) break;
  }
  if (cases.empty()) return "";
  return std::string(" Select Request ") + kCrLf + cases + kCrLf + " Default " + kCrLf +
         "   HTTP_Content(@HTTP, \"unknown request: '\" + Request + \"'\" ) " + kCrLf + " EndSelect";
}

std::string SplitServerCode(Run& run, const std::string& code) {
  std::string client;
  scan::LinesAppended to_client(client, code, code.size());
  std::string ServerCode;
  std::string stub;
  bool open = false;
  // Only lines that an LF ends are visited; a rest after the last LF is not taken. Outside a
  // server procedure, a line that begins with no blank, tab or "p" and ends in no blank goes
  // to the client as it is; inside one, every line is looked at.
  scan::LineMarks marks{{'p'}, true, false, true, false};
  scan::ForEachMarkedLine(
      code, marks, [&](std::string_view lines) { to_client.AddLine(lines); },
      [&](std::string_view part) {
        const std::string_view line = scan::TrimBlanks(part);
        const char first = scan::KeyStart(line);
        if (first == 'p' && scan::KeyStartsWith(line, "proceduredll")) {
          std::string name, parameters;
          const std::string head(line);
          std::string head_line;
          head_line.reserve(head.size() + 1);
          head_line.append(head).append("\n");
          ParseProcedureHead(run, head_line, name, parameters);
          stub = BuildStub(run, head, name, parameters);
          open = true;
        } else if (open && first == 'e' && scan::KeyStartsWith(line, "endprocedure")) {
          ServerCode += line;
          ServerCode += '\n';
          open = false;
        }
        if (open) {
          ServerCode += line;
          ServerCode += '\n';
          to_client.Add(stub);
          stub.clear();
        } else {
          to_client.AddLine(line);
        }
        marks.every = open;
      });
  to_client.Finish();
  if (ServerCode.empty()) return client;

  if (run.settings.CgiFilename.empty()) {
    ReportEmptySetting(run, "CgiFilename");
    return "";
  }
  if (run.settings.CgiAddress.empty()) {
    ReportEmptySetting(run, "CgiAddress");
    return "";
  }

  const std::string requestSelect = BuildRequestSelect(run, ServerCode);
  const std::string templatePath = run.SystemPath + "CGI" + platform::kSeparator + "cgitemplate.pb";
  if (platform::FileSize(templatePath) <= 0) {
    AddMessage(run, "File not found: " + templatePath, 1);
    return client;
  }
  std::string cgi = LoadTextFile(templatePath);
  cgi = ReplaceString(cgi, kServerCodePlaceholder, ServerCode);
  cgi = ReplaceString(cgi, kRequestSelectPlaceholder, requestSelect);

  // Compiling a stale "tempcgi.pb" would pass off an old server as the new one, so a source
  // that did not reach the disk stops the build.
  const std::string cgiSource = FolderOf(run.SourceFile) + "tempcgi.pb";
  SaveTextFile(cgi, cgiSource);
  if (!FileHolds(cgiSource, cgi)) {
    AddMessage(run, "", 0);
    AddMessage(run, "Couldn't write '" + cgiSource + "'", 1);
    AddMessage(run, "", 0);
    return client;
  }

  DeleteOldCgiProgram(run);
  CompileCgiProgram(run, cgiSource);
  return client;
}

}  // namespace tavlen
