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

// A walk that stands for several passes gives, on each source, the list that the passes give
// one after the other: the same texts, the same number of tokens, the last token current.
inline void ExpectAsInTurn(void (*walk)(Tokens&), const std::vector<void (*)(Tokens&)>& in_turn,
                           const std::vector<std::string>& sources) {
  for (const std::string& source : sources) {
    Tokens each;
    each.Refill(source);
    for (auto pass : in_turn) pass(each);
    Tokens fused;
    fused.Refill(source);
    walk(fused);
    EXPECT_EQ(fused.Join(), each.Join()) << "source: " << source;
    EXPECT_EQ(fused.Size(), each.Size()) << "source: " << source;
    EXPECT_EQ(fused.Current(), fused.Last()) << "source: " << source;
  }
}

}  // namespace tavlen::passtest
