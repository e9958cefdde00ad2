// Linked lists: NewList declarations become cLinkedList objects, element accesses calls of
// getData/setData, the list commands method calls; every ForEach (over lists and maps alike)
// becomes the framework's iteration loop.
#pragma once
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "converter/tokens.h"

namespace tavlen {

void ConvertLinkedLists(Tokens& t);

// Helpers that the list and map converters share.
namespace elements {

// A line end or a comment: where a statement's tokens stop.
bool EndsStatement(const Token* token);
// True when token begins a statement: nothing but emptied tokens stand between it and the
// previous line end (or the start of the text).
bool StartsStatement(const Token* token);
// Steps to the next token when it belongs to the same statement and returns it; nullptr
// (cursor unchanged) at a line end, a comment or the end of the tokens.
Token* StepWithin(Tokens& t);
// The assigned value after eq, the "=" of a statement: "" when nothing follows it; "single"
// when the token directly after it is the only non-empty one; "expression" otherwise.
enum class Value { None, Single, Expression };
Value ValueAfter(const Token* eq);
// Puts a new token with text before the end of the statement that after belongs to (its
// line end or comment, or the end of the tokens) and makes after current again.
void CloseStatement(Tokens& t, Token* after, const std::string& text);

// True when token is the keyword word (an identifier, compared without case).
bool IsKeyword(const Token* token, std::string_view word);
// The lower-cased text into a buffer kept across tokens, so no token costs an allocation.
const std::string& Lowered(std::string& buffer, std::string_view text);
// Steps and empties (or clears the text of) the next token of the statement, up to times
// tokens; false when the statement ended first.
bool StepEmpty(Tokens& t, int times = 1);
bool StepClear(Tokens& t, int times = 1);

// The lists or maps a source declares: their names and, for each, its structure
// (kNoStruct for a basic element type).
inline const std::string kNoStruct = "nostruct";
struct Declared {
  std::unordered_set<std::string> names{512};
  std::unordered_map<std::string, std::string> structures{512};

  std::string StructureOf(const std::string& name) const {
    auto found = structures.find(name);
    return found == structures.end() ? "" : found->second;
  }
};
// Collects every declaration made with keyword ("newlist", "newmap") and empties the type
// that follows the name, so the name is followed directly by the line end.
void CollectDeclarations(Tokens& t, const char* keyword, Declared& declared);

}  // namespace elements

}  // namespace tavlen
