// Small text tests of the token passes. They are inline and cheap on a miss (a length or a
// first character decides most), since every pass asks them of each of millions of tokens.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "converter/tokens.h"

namespace tavlen::passtext {

// The lower case of c by the ISO-8859-1 rule, as LowerChar gives it.
inline char Lower(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (static_cast<unsigned>(u - 'A') < 26u || (u >= 0xC0 && u <= 0xDE && u != 0xD7)) return static_cast<char>(u + 32);
  return c;
}

// True when text, lower-cased, is lower (a word written in lower case).
inline bool IsWord(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (Lower(text[i]) != lower[i]) return false;
  return true;
}

// True when token is an identifier whose text, lower-cased, is lower.
inline bool IsKeyword(const Token* token, std::string_view lower) {
  return token->Kind == PBSC_Identifier && IsWord(token->Text, lower);
}

// True when text is the one character c.
inline bool IsChar(std::string_view text, char c) { return text.size() == 1 && text[0] == c; }

// True when token is an operator or separator (PBSC_Other) whose text is text.
inline bool IsOther(const Token* token, std::string_view text) {
  if (!token || token->Kind != PBSC_Other || token->Text.size() != text.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (token->Text[i] != text[i]) return false;
  return true;
}

// A quick test before a name lookup: it knows the first characters and the lengths of the
// names added, so most texts that are none of them fail it without being hashed. A text that
// passes may still be no name; one that fails is surely none.
class NameFilter {
 public:
  void Add(std::string_view name) {
    if (name.empty()) {
      empty_ = true;
      return;
    }
    const unsigned char f = static_cast<unsigned char>(name[0]);
    first_[f >> 6] |= uint64_t{1} << (f & 63);
    lengths_ |= uint64_t{1} << (name.size() < 63 ? name.size() : 63);
  }
  bool MayHold(std::string_view text) const {
    if (text.empty()) return empty_;
    const unsigned char f = static_cast<unsigned char>(text[0]);
    return (first_[f >> 6] >> (f & 63) & 1) && (lengths_ >> (text.size() < 63 ? text.size() : 63) & 1);
  }

 private:
  uint64_t first_[4] = {0, 0, 0, 0};
  uint64_t lengths_ = 0;
  bool empty_ = false;
};

// A set of names (compared exactly) behind a NameFilter.
class NameSet {
 public:
  explicit NameSet(size_t buckets = 512) : names_(buckets) {}
  void Insert(const std::string& name) {
    names_.insert(name);
    filter_.Add(name);
  }
  bool Holds(const std::string& text) const { return filter_.MayHold(text) && names_.count(text) != 0; }
  bool Empty() const { return names_.empty(); }

 private:
  std::unordered_set<std::string> names_;
  NameFilter filter_;
};

}  // namespace tavlen::passtext
