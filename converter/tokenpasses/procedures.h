// Procedures and three kinds of statement as JavaScript: procedure heads with their default
// values, Debug, the address operator and comments. Each pass walks the token list from the
// start and rewrites token texts in place.
#pragma once

#include <string>

#include "converter/tokenpasses/passtext.h"
#include "converter/tokens.h"

namespace tavlen {

// Procedure, ProcedureDLL and ProcedureCDLL heads become function heads, with one line per
// parameter default; ProcedureReturn becomes "return" and EndProcedure "}".
void ConvertProcedures(Tokens& tokens);
// StructuredVariables and then ConvertProcedures, in one walk with the same result.
void StructuredVariablesAndProcedures(Tokens& tokens);
// Debug statements become calls of cDebugger.Debug.
void ConvertDebug(Tokens& tokens);
// "@" disappears; the address of a procedure, @Name(), becomes the bare name.
void RemoveAddressOperators(Tokens& tokens);
// Comments outside raw JavaScript blocks become JavaScript line comments.
void ConvertComments(Tokens& tokens);

// StructuredVariables at tok: a name after a "." (no type letter) becomes " = new Name()", or
// goes inside "(...)"; the "." before it is emptied.
struct StructuredVariableStep {
  bool inside = false;  // no nesting count: the first ")" ends it
  void At(Token* tok);
};

// The last three passes a token at a time, for a walk that takes them with others; each
// pass is its step on every token in list order.
// Debug: at a line end or comment, the token before it may change; End closes a Debug
// statement that the list ends in.
struct DebugStep {
  bool open = false;  // inside a Debug statement
  std::string joined;  // one buffer for the texts it joins; inline: it takes every token of a statement
  void At(Token* tok) {
    if (tok->Kind == PBSC_Identifier && passtext::IsWord(tok->Text, "debug")) {
      open = true;
      joined.assign("cDebugger.");
      joined += tok->Text.view();
      joined += " (";
      tok->Text = joined;
    } else if (open && tok->Kind == PBSC_Comment) {
      open = false;
      if (tok->prev()) tok->prev()->Text += ") ";
    } else if (open && tok->Kind == PBSC_NewLine) {
      if (tok->prev()) tok->prev()->Text += ")";
      open = false;
    }
  }
  void End(Tokens& t);
};
// The address operator at tok: reads and may clear the texts of tok and the three tokens
// after it. Gives the token the walk goes on after, steps tokens after tok.
Token* RemoveAddressAt(Token* tok, int& steps);
// A comment then costs the new block of its own text alone, not also the temporary texts of a
// join.
struct CommentStep {
  bool raw = false;  // inside a raw JavaScript block
  std::string joined;
  void At(Token* tok) {
    if (tok->Kind == PBSC_Identifier) {
      if (passtext::IsWord(tok->Text, "tvl_converter_begin_raw")) raw = true;
      else if (passtext::IsWord(tok->Text, "tvl_converter_end_raw")) raw = false;
    } else if (tok->Kind == PBSC_Comment && !raw) {
      joined.assign("// ");
      joined += tok->Text.view();
      tok->Text = joined;
    }
  }
};

}  // namespace tavlen
