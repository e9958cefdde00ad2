// What the token-pass tests share: a source loaded as a pass receives it, and tables of
// source -> joined tokens.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/tokens.h"

namespace tavlen::passtest {

// The tokens of src as the passes receive them; a "~" stands for a token that an earlier
// pass emptied (the "." and the letter of a basic type suffix, a Declare line).
inline void Load(Tokens& t, const std::string& src) {
  t.Refill(src);
  t.Reset();
  while (Token* tok = t.StepForward())
    if (tok->Text == "~") Tokens::Empty(*tok);
}

// The join of tokens with these texts: each text followed by one blank ("" is an emptied token).
inline std::string J(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& text : texts) out += text + " ";
  return out;
}

inline std::string Convert(void (*pass)(Tokens&), const std::string& src) {
  Tokens t;
  Load(t, src);
  pass(t);
  return t.Join();
}

struct Case {
  std::string src;
  std::string want;
};

inline void ExpectAll(void (*pass)(Tokens&), const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(Convert(pass, c.src), c.want) << "source: " << c.src;
}

}  // namespace tavlen::passtest
