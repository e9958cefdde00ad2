// The passes over the converted output that deal with the converter directives still in it.
#pragma once
#include <string>

#include "converter/run.h"

namespace tavlen {

// Trims every line and, inside raw blocks (from a line holding TVL_Converter_Begin_Raw up to
// one holding TVL_Converter_End_Raw, any case), removes one leading ";". Only lines that an
// LF ends are taken; each goes out with LF.
std::string UncommentRawBlocks(Run& run, const std::string& js);

// Turns the directives into JavaScript comment tokens, one token at a time in text order
// (TVL_Converter_DoNotCopy is emptied); the rest of a directive's line is emptied, its
// comment tokens and its NewLine excepted.
class DirectiveMarker {
 public:
  void operator()(Token& token);

 private:
  bool rest_of_directive_line_ = false;
};

// Refills Tokens from js and turns the directives into JavaScript comment tokens
// (TVL_Converter_DoNotCopy is emptied); the rest of a directive's line is emptied, its
// comment tokens and its NewLine excepted. The result is left in Tokens.
void MarkConverterComments(Run& run, const std::string& js);

}  // namespace tavlen
