// The token-pass driver: turns the client program text into JavaScript with one refill of
// the token list, a fixed chain of token passes over it and a join of the token texts.
#pragma once
#include <span>
#include <string>

#include "converter/run.h"

namespace tavlen {

// The converted text: every token text followed by one blank. "" when a pass rejected the
// source (its reason went through AddMessage first) or when the text holds no token.
std::string ConvertToJavaScript(Run& run, const std::string& code);
// The same; code's storage is given back once its tokens are read, so that a large program's
// text is not held beside its token list.
std::string ConvertToJavaScript(Run& run, std::string&& code);

// One link of the chain; Apply gives false to stop the conversion.
struct TokenPass {
  const char* Name;
  bool (*Apply)(Run& run);
};

// The chain in the order in which ConvertToJavaScript runs it.
std::span<const TokenPass> ConvertChain();

// Runs passes over run.tokens in order; false as soon as one of them stops.
bool RunTokenPasses(Run& run, std::span<const TokenPass> passes);

// The small rewrites the driver does itself; each is one walk over the tokens.

// A ":" becomes a line end.
void ColonSplit(Tokens& t);
// A line end after ",", "+", "|", "and", "or" or "xor" goes, joining the lines.
void LineContinuation(Tokens& t);
// The built-in constants ("#crlf$", "#tab", "#pi", ...) become JavaScript texts.
void ConstantTexts(Tokens& t);
// Names lose a leading "*" and then a trailing "$".
void PointerAndStringSuffixes(Tokens& t);
// CallDebugger becomes "debugger".
void DebuggerStatement(Tokens& t);
// A Declare line is emptied up to its line end.
void DeclareLines(Tokens& t);
// The word Bool is emptied; its expression stays, its "=" and "<>" made comparisons.
void BoolRemoval(Tokens& t);
// "x + 1" as a statement becomes "x += 1" (and "-" likewise).
void IncrementStatements(Tokens& t);
// A backslash in a string literal is doubled.
void StringBackslashes(Tokens& t);
// EnableDebugger and DisableDebugger become calls of cDebugger.
void DebuggerSwitches(Tokens& t);
// "$FF" becomes cString.Val("$FF").
void HexadecimalNumbers(Tokens& t);
// A character constant ('A') is the character's code, as PureBasic reads it.
void CharacterConstants(Tokens& t);
// A one-letter type after "." is emptied with its ".".
void TypeSuffixes(Tokens& t);
// ColonSplit, LineContinuation and then the passes from ConstantTexts to TypeSuffixes, in that
// order, in one walk: the same list as each of them over the whole list in turn.
void LinePasses(Tokens& t);
// "p.Point" becomes "p = new Point()"; inside parentheses only "p" stays.
void StructuredVariables(Tokens& t);
// True, False, Break, Continue, And, Or, Not and "\" get their JavaScript spelling.
void KeywordsAndOperators(Tokens& t);
// ConvertDebug, RemoveAddressOperators, ConvertComments and then KeywordsAndOperators, in that
// order, in one walk: the same list as each of them over the whole list in turn.
void DebugAddressesCommentsAndKeywords(Tokens& t);

}  // namespace tavlen
