// Running a pass line by line: for a pass that reads and changes only the tokens of one line
// (and at most reads the line ends around it), line by line gives the same list as one walk
// over the whole of it, and several such passes can take a line in turn while it is in the
// cache.
#pragma once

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

}  // namespace tavlen
