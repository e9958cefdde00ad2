// Linked lists: NewList declarations become cLinkedList objects, element accesses calls of
// getData/setData, the list commands method calls; every ForEach (over lists and maps alike)
// becomes the framework's iteration loop.
#pragma once
#include <string>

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

}  // namespace elements

}  // namespace tavlen
