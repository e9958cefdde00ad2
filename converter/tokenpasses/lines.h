// Running a pass line by line: for a pass that reads and changes only the tokens of one line
// (and at most reads the line ends around it), line by line gives the same list as one walk
// over the whole of it, and several such passes can take a line in turn while it is in the
// cache.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "converter/tokens.h"

namespace tavlen {

// Calls line(first, stop) for every line of the list, in order: first is the line's first
// token (nullptr or stop itself for an empty line), stop the NewLine token that ends it, or
// nullptr for the last line. line must leave every NewLine token and the shape of the list as
// they are. The last token is current afterwards, as after a walk.
template <class Line>
void OverLines(Tokens& t, Line line) {
  Token* first = t.First();
  for (Token* tok = first; tok; tok = tok->next()) {
    if (tok->Kind != PBSC_NewLine) continue;
    line(first, tok);
    first = tok->next();
  }
  line(first, nullptr);
  t.ReturnTo(t.Last());
}

// The first character of a text held in place, 0 for one on the heap: read without a branch
// on the text, and without a read of the heap.
inline unsigned FirstInPlace(const TokenText& text) {
  return text.in_place() ? static_cast<unsigned char>(text.data()[0]) : 0u;
}

// The lengths and first letters of a fixed list of words (lower case, shorter than 32): a
// test of a token's text with no branch on it, so that a walk can pick out the few tokens a
// pass may act on by one test that the processor predicts. A text may fit and be none of the
// words (the letters are told apart by their low five bits, and a text on the heap by its
// length alone); one that does not fit is surely none, in either case.
class TokenShapes {
 public:
  constexpr TokenShapes(std::initializer_list<std::string_view> words) {
    for (std::string_view w : words) byLength_[w.size()] |= uint32_t{1} << (w[0] & 31);
  }
  bool Fits(const TokenText& text) const {
    const size_t size = text.size();
    const uint32_t letters = size < 32 ? byLength_[size] : 0;
    const uint32_t letter = text.in_place() ? uint32_t{1} << (text.data()[0] & 31) : ~uint32_t{0};
    return (letters & letter) != 0;
  }

 private:
  uint32_t byLength_[32] = {};
};

}  // namespace tavlen
