// The block statements of PureBasic as JavaScript blocks: If, Select, For, While, Repeat.
// Each pass walks the token list from the start and rewrites it in place.
#pragma once

#include "converter/tokens.h"

namespace tavlen {

// If / ElseIf / Else / EndIf to "if (...) {" ... "}"; the conditions get JavaScript comparisons.
void ConvertIfBlocks(Tokens& tokens);
// Select / Case / Default / EndSelect to a switch with a break before every case but a block's first.
void ConvertSelectBlocks(Tokens& tokens);
// For ... To ... [Step ...] / Next to a JavaScript for header and "}".
void ConvertForLoops(Tokens& tokens);
// While / Wend to "while (...) {" and "}".
void ConvertWhileLoops(Tokens& tokens);
// Repeat / Until / ForEver to "do {" and "} while (...);".
void ConvertRepeatLoops(Tokens& tokens);

}  // namespace tavlen
