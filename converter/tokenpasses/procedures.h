// Procedures and three kinds of statement as JavaScript: procedure heads with their default
// values, Debug, the address operator and comments. Each pass walks the token list from the
// start and rewrites token texts in place.
#pragma once

#include "converter/tokens.h"

namespace tavlen {

// Procedure, ProcedureDLL and ProcedureCDLL heads become function heads, with one line per
// parameter default; ProcedureReturn becomes "return" and EndProcedure "}".
void ConvertProcedures(Tokens& tokens);
// Debug statements become calls of cDebugger.Debug.
void ConvertDebug(Tokens& tokens);
// "@" disappears; the address of a procedure, @Name(), becomes the bare name.
void RemoveAddressOperators(Tokens& tokens);
// Comments outside raw JavaScript blocks become JavaScript line comments.
void ConvertComments(Tokens& tokens);

}  // namespace tavlen
