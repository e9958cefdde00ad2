// Shared by the framework, list and map tests: tokens as they reach these passes.
#pragma once
#include <initializer_list>
#include <string>

#include "common/text.h"
#include "converter/tokenpasses/framework.h"
#include "converter/tokens.h"

namespace tavlen::fwtest {

// The rewrites that run before the framework-name pass, as far as these passes rely on
// them: ":" becomes a line end, names lose a leading "*" and a trailing "$", and a type
// letter after "." is emptied together with the ".".
inline void Arrive(Tokens& t, const std::string& source) {
  t.Refill(source);
  t.Reset();
  while (Token* tok = t.StepForward()) {
    if (tok->Kind == PBSC_Other && tok->Text == ":") {
      tok->Text = "\n";
      tok->Kind = PBSC_NewLine;
    }
    if (tok->Kind == PBSC_Identifier) {
      if (!tok->Text.empty() && tok->Text.front() == '*') tok->Text.erase(0, 1);
      if (!tok->Text.empty() && tok->Text.back() == '$') tok->Text.pop_back();
      if (tok->prev && tok->prev->Kind == PBSC_Other && tok->prev->Text == "." && tok->Text.size() == 1 &&
          std::string("bacwulifqds").find(LowerChar(tok->Text[0])) != std::string::npos) {
        Tokens::Empty(*tok);
        Tokens::Empty(*tok->prev);
      }
    }
  }
}

// The framework rows that the list and map passes count on.
inline const MemoryFrameworkSource& StandardFramework() {
  static const MemoryFrameworkSource source = [] {
    MemoryFrameworkSource s;
    s.Function("Sort", "RandomizeList")
        .Function("Map", "AddMapElement")
        .Function("Map", "FindMapElement")
        .Function("Map", "MapKey")
        .Function("Map", "MapSize")
        .Function("String", "Str");
    return s;
  }();
  return source;
}

// The join of tokens with these texts: each text followed by one blank.
inline std::string J(std::initializer_list<const char*> texts) {
  std::string out;
  for (const char* text : texts) out += std::string(text) + " ";
  return out;
}

}  // namespace tavlen::fwtest
