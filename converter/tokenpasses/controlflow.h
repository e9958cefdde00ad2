// The block statements of PureBasic as JavaScript blocks: If, Select, For, While, Repeat.
// Each pass rewrites the token list in place.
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
// ConvertForLoops, ConvertWhileLoops, ConvertRepeatLoops and ConvertIfBlocks in that order, in
// one walk: the same list as each of them over the whole list in turn.
void ConvertLoopsAndIfBlocks(Tokens& tokens);

}  // namespace tavlen
