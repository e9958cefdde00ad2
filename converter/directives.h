// The passes over the converted output that deal with the converter directives still in it.
#pragma once
#include <string>
#include <string_view>

#include "converter/run.h"

namespace tavlen {

// Trims every line and, inside raw blocks (from a line holding TVL_Converter_Begin_Raw up to
// one holding TVL_Converter_End_Raw, any case), removes one leading ";". Only lines that an
// LF ends are taken; each goes out with LF.
std::string UncommentRawBlocks(Run& run, const std::string& js);
// The same, written over js's own storage.
std::string UncommentRawBlocks(Run& run, std::string&& js);
// UncommentRawBlocks with CR LF then read as LF twice over, as FinishMarkedJavaScript reads its
// text, in the same walk: a CR that ends a line so made goes, and one more CR before it.
std::string UncommentRawBlocksReadingCrLf(std::string&& js);

// For the character at position i of line: 1 when a TVL_Converter_Begin_Raw (any case)
// has its first "_" there, -1 when a TVL_Converter_End_Raw has, else 0. A line opens a raw
// block when it holds the begin anywhere, else closes one when it holds the end.
inline int RawMarkAt(std::string_view line, size_t i) {
  // Only A to Z lower-case to ASCII letters, so folding them alone is the lower-cased test.
  auto folded_is = [&](size_t at, std::string_view lower) {
    if (at > line.size() || line.size() - at < lower.size()) return false;
    for (size_t j = 0; j < lower.size(); ++j) {
      char c = line[at + j];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != lower[j]) return false;
    }
    return true;
  };
  if (i < 3 || line[i] != '_' || !folded_is(i - 3, "tvl_converter_")) return 0;
  if (folded_is(i + 11, "begin_raw")) return 1;
  if (folded_is(i + 11, "end_raw")) return -1;
  return 0;
}

// The raw-block edge a whole line makes, as RawMarkAt tells it.
inline int RawMarkIn(std::string_view line) {
  if (line.size() < 21) return 0;  // shorter than either mark
  int mark = 0;
  for (size_t i = line.find('_'); i != std::string_view::npos; i = line.find('_', i + 1)) {
    int here = RawMarkAt(line, i);
    if (here > 0) return 1;
    if (here < 0) mark = -1;
  }
  return mark;
}

// Turns the directives into JavaScript comment tokens, one token at a time in text order
// (TVL_Converter_DoNotCopy is emptied); the rest of a directive's line is emptied, its
// comment tokens and its NewLine excepted.
class DirectiveMarker {
 public:
  void operator()(Token& token);
  // The same for a token given as its text and kind: text becomes a constant or "" where the
  // token changes. True when it changed.
  bool Mark(std::string_view& text, TokenKind& kind) {
    if (kind == PBSC_NewLine) {
      rest_of_directive_line_ = false;
      return false;
    }
    // Every directive word is 21 to 24 characters long.
    if (!rest_of_directive_line_ && !(kind == PBSC_Identifier && text.size() >= 21 && text.size() <= 24))
      return false;
    const Marked marked = MarkWordOrRest(text, kind);
    if (!marked.changed) return false;
    text = marked.text;
    kind = marked.kind;
    return true;
  }

 private:
  struct Marked {
    bool changed;
    std::string_view text;
    TokenKind kind;
  };
  Marked MarkWordOrRest(std::string_view text, TokenKind kind);

  bool rest_of_directive_line_ = false;
};

// Refills Tokens from js and turns the directives into JavaScript comment tokens
// (TVL_Converter_DoNotCopy is emptied); the rest of a directive's line is emptied, its
// comment tokens and its NewLine excepted. The result is left in Tokens.
void MarkConverterComments(Run& run, const std::string& js);

}  // namespace tavlen
