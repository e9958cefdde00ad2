// Shared by the framework, list and map tests: tokens as they reach these passes.
#pragma once
#include <initializer_list>
#include <string>

#include "converter/tokenpasses/convert.h"
#include "converter/tokenpasses/framework.h"
#include "converter/tokens.h"

namespace tavlen::fwtest {

// The source through the driver's own rewrites that run before the framework-name pass
// (":" split, line continuation, "*" and "$" cut from names, type suffixes emptied, ...).
inline void Arrive(Tokens& t, const std::string& source) {
  t.Refill(source);
  for (auto rewrite : {ColonSplit, LineContinuation, ConstantTexts, PointerAndStringSuffixes, DebuggerStatement,
                       DeclareLines, BoolRemoval, IncrementStatements, StringBackslashes, DebuggerSwitches,
                       HexadecimalNumbers, TypeSuffixes})
    rewrite(t);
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
