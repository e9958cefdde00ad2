// A stand-in for the PureBasic compiler, for machines that have none.
//   pbcompiler /CHECK file   checks that block keywords pair up in order and that string
//                            literals are closed; one line per error, exit code 1 on errors,
//                            nothing printed and exit code 0 on a clean source.
//   pbcompiler file /EXE out cannot build programs: says so and ends with exit code 2.
#include <cstdio>
#include <string>
#include <vector>

#include "common/text.h"
#include "converter/textfile.h"
#include "converter/tokenizer.h"
#include "platform/platform.h"

using namespace tavlen;

namespace {

struct Block {
  const char* open;
  std::vector<const char*> closers;
  bool opaque;  // its body is not checked (macro bodies may hold block halves)
};

const Block kBlocks[] = {
    {"If", {"EndIf"}, false},
    {"Select", {"EndSelect"}, false},
    {"For", {"Next"}, false},
    {"ForEach", {"Next"}, false},
    {"While", {"Wend"}, false},
    {"Repeat", {"Until", "ForEver"}, false},
    {"Procedure", {"EndProcedure"}, false},
    {"ProcedureDLL", {"EndProcedure"}, false},
    {"ProcedureC", {"EndProcedure"}, false},
    {"ProcedureCDLL", {"EndProcedure"}, false},
    {"Structure", {"EndStructure"}, true},
    {"Enumeration", {"EndEnumeration"}, true},
    {"EnumerationBinary", {"EndEnumeration"}, true},
    {"Macro", {"EndMacro"}, true},
    {"DataSection", {"EndDataSection"}, true},
};

const Block* Opener(const std::string& lower) {
  for (const Block& b : kBlocks)
    if (LCase(b.open) == lower) return &b;
  return nullptr;
}

bool Closes(const Block& b, const std::string& lower) {
  for (const char* c : b.closers)
    if (LCase(c) == lower) return true;
  return false;
}

// The keyword's spelling as the table holds it, for the messages.
std::string Closer(const std::string& lower) {
  for (const Block& b : kBlocks)
    for (const char* c : b.closers)
      if (LCase(c) == lower) return c;
  return "";
}

struct Open {
  const Block* block;
  int line;
};

void Error(int line, const std::string& text, int& errors) {
  std::printf("Line %d: %s\n", line, text.c_str());
  ++errors;
}

int Check(const std::string& path) {
  if (platform::FileSize(path) < 0) {
    std::printf("File not found: %s\n", path.c_str());
    return 1;
  }
  std::string text = ReplaceString(ReplaceString(LoadTextFile(path), "\r\n", "\n"), "\r", "\n");
  Tokenizer tokenizer;
  tokenizer.SetText(text);
  std::vector<Open> stack;
  int errors = 0;
  bool field = false;  // the token before was "\": this one names a field («a\next»), no keyword
  while (tokenizer.HasMoreTokens()) {
    std::string token = tokenizer.NextToken();
    int kind = tokenizer.GetKind();
    int line = tokenizer.GetLineNumber();
    const bool after_field = field;
    field = kind == PBSC_Other && token == "\\";
    if (kind == PBSC_String) {
      if (token.size() < 2 || token.back() != token.front()) Error(line, "string literal is not closed", errors);
      continue;
    }
    if (kind != PBSC_Identifier || after_field) continue;
    std::string lower = LCase(token);
    if (!stack.empty() && stack.back().block->opaque) {
      if (Closes(*stack.back().block, lower)) stack.pop_back();
      continue;
    }
    if (const Block* b = Opener(lower)) {
      stack.push_back({b, line});
      continue;
    }
    std::string closer = Closer(lower);
    if (closer.empty()) continue;
    if (stack.empty()) {
      Error(line, "'" + closer + "' without an open block", errors);
    } else if (!Closes(*stack.back().block, lower)) {
      Error(line, "'" + closer + "' does not close '" + stack.back().block->open + "' of line " +
                      std::to_string(stack.back().line), errors);
      stack.pop_back();
    } else {
      stack.pop_back();
    }
  }
  for (const Open& o : stack) Error(o.line, "'" + std::string(o.block->open) + "' is not closed", errors);
  return errors == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    if (LCase(args[i]) == "/check" && i + 1 < args.size()) return Check(args[i + 1]);
    if (LCase(args[i]) == "/exe") {
      std::printf("This compiler stand-in cannot build programs; install the PureBasic compiler and set PB_TOOL_Compiler to it.\n");
      return 2;
    }
  }
  std::printf("Usage: pbcompiler /CHECK file.pb\n");
  return 2;
}
