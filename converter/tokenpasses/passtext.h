// Small text tests of the token passes. They are inline and cheap on a miss (a length or a
// first character decides most), since every pass asks them of each of millions of tokens.
#pragma once
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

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

// True when a line end after a token of this text does not end the statement, which goes on
// on the next line: ",", "+", "|", "and", "or" or "xor".
inline bool ContinuesLine(std::string_view before) {
  switch (before.size()) {
    case 1: return before[0] == ',' || before[0] == '+' || before[0] == '|';
    case 2: return IsWord(before, "or");
    case 3: return IsWord(before, "and") || IsWord(before, "xor");
    default: return false;
  }
}

// True when the word tok follows "\" (or the "." that it becomes): the name of a structure's
// field («a\next», «*p\count»), not a keyword or a variable of that name.
inline bool IsFieldName(const Token* tok) {
  const Token* before = tok->prev();
  return before && before->Kind == PBSC_Other && (IsChar(before->Text, '\\') || IsChar(before->Text, '.'));
}

// A name as the script writes it: without a pointer's first "*" and a string's last "$".
inline std::string_view WithoutPointerAndStringSuffix(std::string_view name) {
  if (!name.empty() && name.front() == '*') name.remove_prefix(1);
  if (!name.empty() && name.back() == '$') name.remove_suffix(1);
  return name;
}
// A one-letter type, in either case.
inline bool IsTypeLetter(std::string_view text) {
  if (text.size() != 1) return false;
  switch (Lower(text[0])) {
    case 'b': case 'a': case 'c': case 'w': case 'u': case 'l': case 'i': case 'f': case 'q': case 'd': case 's':
      return true;
    default:
      return false;
  }
}

// A ")", also one that the Select pass, which runs before the element passes, has given the
// ") {" of a switch head, the ":" of a case label or the end of a range label
// ("Select a(i)", "Case a(1)", "Case 1 To a(3)").
inline bool ClosingParenthesis(const Token* tok) {
  if (!tok) return false;
  return tok->Text == ")" || (tok->Kind == PBSC_Other && tok->Text.size() > 1 && tok->Text[0] == ')' &&
                              (tok->Text.compare(1, std::string::npos, ") {") == 0 || tok->Text[1] == ':' ||
                               tok->Text.compare(1, 3, " ? ") == 0));
}

// The ")" of a closing parenthesis taken away: a plain one is left empty, and what the Select
// pass gave one after its ")" (see ClosingParenthesis) stays.
inline void DropClosingParenthesis(Token& close) {
  if (close.Text == ")") Tokens::Empty(close);
  else close.Text.erase(0, 1);
}

// True when token is an operator or separator (PBSC_Other) whose text is text.
inline bool IsOther(const Token* token, std::string_view text) {
  if (!token || token->Kind != PBSC_Other || token->Text.size() != text.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (token->Text[i] != text[i]) return false;
  return true;
}

// Asks for the tokens of found from index ahead on to be read into the cache: tokens visited
// in list order lie far apart, and reading one is a wait for memory unless asked for early.
constexpr size_t kPrefetchAhead = 8;
inline void PrefetchAhead(const std::vector<Token*>& found, size_t index) {
  if (index + kPrefetchAhead < found.size()) __builtin_prefetch(found[index + kPrefetchAhead]);
  // The text of a nearer one, whose token has come in by now: a long text lies apart.
  if (index + kPrefetchAhead / 2 < found.size()) __builtin_prefetch(found[index + kPrefetchAhead / 2]->Text.data());
}

// The lengths and first letters of a fixed list of words (lower case, a to z first, shorter
// than 32): a quick test before a text is compared with each of them.
// The first character of a text held in place, 0 for one on the heap: read without a branch
// on the text, and without a read of the heap.
inline unsigned FirstInPlace(const TokenText& text) {
  return text.in_place() ? static_cast<unsigned char>(text.data()[0]) : 0u;
}

class WordShapes {
 public:
  constexpr WordShapes(std::initializer_list<std::string_view> words) {
    for (std::string_view w : words) {
      byLength_[w.size()] |= uint32_t{1} << (w[0] - 'a');
      byLow5_[w.size()] |= uint32_t{1} << (w[0] & 31);
    }
  }
  // A test of a token's text with no branch on it, so that a walk can pick out the few tokens
  // a pass may act on by one test that the processor predicts. A text may fit and be none of
  // the words (the first letters are told apart by their low five bits, and a text on the heap
  // by its length alone, its characters unread); one that does not fit is surely none.
  bool Fits(const TokenText& text) const {
    const size_t size = text.size();
    const uint32_t letters = size < 32 ? byLow5_[size] : 0;
    const uint32_t letter = text.in_place() ? uint32_t{1} << (text.data()[0] & 31) : ~uint32_t{0};
    return (letters & letter) != 0;
  }
  // True when a word has n characters.
  bool HasLength(size_t n) const { return n < 32 && byLength_[n] != 0; }
  // The length decides first: a text's characters may lie in a block of their own that is
  // not yet in the cache. Only an ASCII letter lowers to a to z (by "| 0x20" as by the
  // ISO-8859-1 rule), so no word is missed.
  bool MayBe(std::string_view text) const {
    const uint32_t letters = byLength_[text.size() < 32 ? text.size() : 0];  // no word is empty
    if (letters == 0) return false;
    const unsigned first = static_cast<unsigned char>(text[0]);
    const unsigned letter = (first | 0x20u) - unsigned{'a'};
    return ((letters >> (letter & 31)) & 1) & (letter < 26);
  }

 private:
  uint32_t byLength_[32] = {};
  uint32_t byLow5_[32] = {};  // the same by the first letters' low five bits, for Fits
};

// A quick test before a name lookup: it knows the first and last characters and the lengths
// of the names added (as a small bit table), so most texts that are none of them fail it
// without being hashed. A text that passes may still be no name; one that fails is surely none.
class NameFilter {
 public:
  void Add(std::string_view name) {
    lengths_ |= uint64_t{1} << LengthBit(name);
    const uint32_t k = Key(name);
    bits_[Probe1(k) >> 6] |= uint64_t{1} << (Probe1(k) & 63);
    bits_[Probe2(k) >> 6] |= uint64_t{1} << (Probe2(k) & 63);
  }
  // The length decides first, as for WordShapes.
  bool MayHold(std::string_view text) const {
    if ((lengths_ >> LengthBit(text) & 1) == 0) return false;
    const uint32_t k = Key(text);
    return (bits_[Probe1(k) >> 6] >> (Probe1(k) & 63) & 1) & (bits_[Probe2(k) >> 6] >> (Probe2(k) & 63) & 1);
  }

 private:
  static constexpr int kBits = 15;  // 2^15 bits: 4 KB
  static unsigned LengthBit(std::string_view text) { return text.size() < 63 ? static_cast<unsigned>(text.size()) : 63; }
  static uint32_t Key(std::string_view text) {
    if (text.empty()) return 0;
    const uint32_t length = text.size() < 255 ? static_cast<uint32_t>(text.size()) : 255;
    return static_cast<unsigned char>(text.front()) | static_cast<uint32_t>(static_cast<unsigned char>(text.back())) << 8 |
           length << 16;
  }
  static uint32_t Probe1(uint32_t k) { return (k * 0x9E3779B1u) >> (32 - kBits); }
  static uint32_t Probe2(uint32_t k) { return ((k ^ 0x5bd1e995u) * 0x85EBCA77u) >> (32 - kBits); }
  uint64_t lengths_ = 0;  // bit n: a name of n characters (63: of 63 or more)
  uint64_t bits_[(1u << kBits) / 64] = {};
};

// A set of names, compared exactly, each with its index in the order they were first added.
// Open addressing over a table of indexes, behind a NameFilter: a lookup costs one hash and,
// mostly, one comparison; no node is made per name.
class NameSet {
 public:
  static constexpr size_t npos = static_cast<size_t>(-1);

  // The index of name; a new name is added with the next index.
  size_t Insert(std::string_view name) {
    const uint64_t h = Hash(name);
    if (const size_t found = Lookup(name, h); found != npos) return found;
    if ((names_.size() + 1) * 2 > slots_.size()) Grow();
    names_.emplace_back(name);
    Place(static_cast<uint32_t>(names_.size() - 1), h);
    filter_.Add(name);
    return names_.size() - 1;
  }
  // The index of text; npos when it is no name of the set. Mostly the filter answers.
  size_t Find(std::string_view text) const {
    if (names_.empty() || !filter_.MayHold(text)) return npos;
    return Lookup(text, Hash(text));
  }
  bool Holds(std::string_view text) const { return Find(text) != npos; }
  bool Empty() const { return names_.empty(); }

  // The hash by which names are placed: eight characters at a time, each step mixed by a
  // multiplication, so that a short name costs a step or two, not one per character.
  static uint64_t HashOf(std::string_view text) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ text.size();
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
      uint64_t word;
      std::memcpy(&word, text.data() + i, sizeof word);
      h = Mix(h ^ word);
    }
    if (i < text.size()) h = Mix(h ^ Tail(text.data() + i, text.size() - i));
    h ^= h >> 29;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 32);
  }
  // False when no name has the hash h, so that a text of that hash is surely none; true when
  // one may have it. The text itself is not needed.
  bool MayHaveHash(uint64_t h) const {
    if (slots_.empty()) return false;
    const size_t mask = slots_.size() - 1;
    const uint32_t tag = static_cast<uint32_t>(h >> 32);
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      if (slots_[i].index == 0) return false;
      if (slots_[i].tag == tag) return true;
    }
  }

 private:
  struct Slot {
    uint32_t index = 0;  // of the name + 1; 0 for a free slot
    uint32_t tag = 0;    // the hash's upper half, compared before the name
  };
  static uint64_t Hash(std::string_view text) { return HashOf(text); }
  // The last r bytes (1 to 7) of a text as one number, the first byte lowest: two loads that
  // may overlap (the bytes they share are the same), not a step per byte.
  static uint64_t Tail(const char* p, size_t r) {
    auto byte = [p](size_t k) { return uint64_t{static_cast<unsigned char>(p[k])} << (8 * k); };
    if (r < 4) return byte(0) | byte(r / 2) | byte(r - 1);
    uint32_t low, high;
    std::memcpy(&low, p, sizeof low);
    std::memcpy(&high, p + r - 4, sizeof high);
    return uint64_t{low} | uint64_t{high} << (8 * (r - 4));
  }
  static uint64_t Mix(uint64_t h) {
    h *= 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 32);
  }
  size_t Lookup(std::string_view text, uint64_t h) const {
    if (slots_.empty()) return npos;
    const size_t mask = slots_.size() - 1;
    const uint32_t tag = static_cast<uint32_t>(h >> 32);
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.index == 0) return npos;
      if (slot.tag == tag && names_[slot.index - 1] == text) return slot.index - 1;
    }
  }
  void Place(uint32_t index, uint64_t h) {
    const size_t mask = slots_.size() - 1;
    size_t i = h & mask;
    while (slots_[i].index != 0) i = (i + 1) & mask;
    slots_[i] = Slot{index + 1, static_cast<uint32_t>(h >> 32)};
  }
  void Grow() {
    slots_.assign(slots_.empty() ? 1024 : slots_.size() * 2, Slot{});
    for (size_t i = 0; i < names_.size(); ++i) Place(static_cast<uint32_t>(i), Hash(names_[i]));
  }

  std::vector<std::string> names_;
  std::vector<Slot> slots_;  // a power of two in size, at most half full
  NameFilter filter_;
};

// Where a walk met a token that may bear a name: the token, and the hash of its text
// (NameSet::HashOf) when that text is short enough to lie in the token itself (cheap to read
// while the walk is there); 0 when it was not taken. Names known only after the walk then
// pick out their tokens without reading the others again.
struct Sighting {
  Token* token;
  uint64_t hash;
};
constexpr size_t kShortText = 12;  // a TokenText holds this many characters in place
inline Sighting Sight(Token* tok) {
  const std::string_view text = tok->Text;
  return {tok, text.size() <= kShortText ? NameSet::HashOf(text) : 0};
}
// The tokens of sightings, in order, whose texts as they were seen may be names of names:
// those of a hash that no name has are left out. A token whose text changed since may be
// wrongly left out, so the sightings must be of texts that stay as they are.
inline std::vector<Token*> MayBeNames(const std::vector<Sighting>& sightings, const NameSet& names) {
  std::vector<Token*> found;
  for (const Sighting& s : sightings)
    if (s.hash == 0 || names.MayHaveHash(s.hash)) found.push_back(s.token);
  return found;
}

}  // namespace tavlen::passtext
