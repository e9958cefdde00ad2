// Linked lists: NewList declarations become cLinkedList objects, element accesses calls of
// getData/setData, the list commands method calls; every ForEach (over lists and maps alike)
// becomes the framework's iteration loop.
#pragma once
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "converter/tokenpasses/passtext.h"
#include "converter/tokens.h"

namespace tavlen {

void ConvertLinkedLists(Tokens& t);

// Helpers that the list and map converters share.
namespace elements {

// A line end or a comment: where a statement's tokens stop.
bool EndsStatement(const Token* token);
// True when token begins a statement: nothing but emptied tokens stand between it and the
// previous line end (or the start of the text).
bool StartsStatement(const Token* token);
// Steps to the next token when it belongs to the same statement and returns it; nullptr
// (cursor unchanged) at a line end, a comment or the end of the tokens.
Token* StepWithin(Tokens& t);
// The assigned value after eq, the "=" of a statement: "" when nothing follows it; "single"
// when the token directly after it is the only non-empty one; "expression" otherwise.
enum class Value { None, Single, Expression };
Value ValueAfter(const Token* eq);
// Puts a new token with text before the end of the statement that after belongs to (its
// line end or comment, or the end of the tokens) and makes after current again; returns the
// new token.
Token* CloseStatement(Tokens& t, Token* after, std::string_view text);

// A text joined from pieces, to become a token's text: it is held apart from the pieces, so
// that they may view the very texts it replaces, and on the stack while it is short.
class Joined {
 public:
  Joined() = default;
  Joined(std::initializer_list<std::string_view> pieces) {
    for (std::string_view piece : pieces) Append(piece);
  }
  Joined(const Joined&) = delete;
  Joined& operator=(const Joined&) = delete;

  Joined& Append(std::string_view piece) {
    if (large_.empty() && size_ + piece.size() <= sizeof small_) {
      if (!piece.empty()) std::memcpy(small_ + size_, piece.data(), piece.size());  // an empty view may be null
      size_ += piece.size();
      return *this;
    }
    if (large_.empty()) large_.assign(small_, size_);
    large_.append(piece);
    return *this;
  }
  // text with every what (not empty) in it replaced by with, as ReplaceString gives it.
  Joined& AppendReplaced(std::string_view text, std::string_view what, std::string_view with) {
    for (size_t from = 0;;) {
      const size_t hit = text.find(what, from);
      if (hit == std::string_view::npos) return Append(text.substr(from));
      Append(text.substr(from, hit - from));
      Append(with);
      from = hit + what.size();
    }
  }
  std::string_view View() const { return large_.empty() ? std::string_view(small_, size_) : std::string_view(large_); }

 private:
  char small_[120];
  size_t size_ = 0;    // of the text in small_
  std::string large_;  // the text once it outgrew small_
};

using passtext::IsKeyword;  // the keyword is given in lower case
using passtext::IsWord;

// IsWord for a word of ASCII characters, a few bytes at a time: only an ASCII capital lowers
// to a to z (by the ISO-8859-1 rule), so a letter of the word matches itself or its capital
// and any other character only itself.
inline bool IsAsciiWord(std::string_view text, std::string_view word) {
  const size_t n = word.size();
  if (text.size() != n) return false;
  if (n < 4) return IsWord(text, word);
  // Equal under the word's letters: the bit 0x20 of a letter's byte is left out of the test.
  auto same = [](uint64_t t, uint64_t w) {
    constexpr uint64_t kOnes = 0x0101010101010101u;
    const uint64_t letters = (w + kOnes * (0x80 - 'a')) & ~(w + kOnes * (0x80 - 'z' - 1)) & kOnes * 0x80;
    return (t | letters >> 2) == w;
  };
  auto load = [](const char* p, size_t size) {
    uint64_t v = 0;
    std::memcpy(&v, p, size);
    return v;
  };
  if (n < 8) return same(load(text.data(), 4), load(word.data(), 4)) && same(load(text.data() + n - 4, 4), load(word.data() + n - 4, 4));
  for (size_t i = 0; i + 8 < n; i += 8)
    if (!same(load(text.data() + i, 8), load(word.data() + i, 8))) return false;
  return same(load(text.data() + n - 8, 8), load(word.data() + n - 8, 8));
}
// Steps and empties (or clears the text of) the next token of the statement, up to times
// tokens; false when the statement ended first.
bool StepEmpty(Tokens& t, int times = 1);
bool StepClear(Tokens& t, int times = 1);
// Steps to the next token of the statement, a command's closing ")" (or what stands in its
// place) and takes it away; what a Select or Case line gave that ")" stays («Select
// ListSize(l())» keeps its ") {"). False at the end of the statement.
bool StepDropClose(Tokens& t);
// After the name of a new list or map (the current token): the dot before its type, the
// emptied tokens of its declaration and its "()" go; the name stays current.
void DropDeclarationTail(Tokens& t);

// The lists or maps a source declares: their names and, for each, its structure
// (kNoStruct for a basic element type).
inline const std::string kNoStruct = "nostruct";
struct Declared {
  passtext::NameSet names;
  std::vector<std::string> structures;  // by the index of the name; "" while none was given

  bool Holds(std::string_view text) const { return names.Holds(text); }
  // The index of a declared name.
  size_t Declare(std::string_view name) {
    const size_t index = names.Insert(name);
    if (index >= structures.size()) structures.resize(index + 1);
    return index;
  }
  // The structure of a declared name; "" when none was given.
  const std::string& StructureOf(std::string_view name) const {
    static const std::string none;
    const size_t index = names.Find(name);
    return index == passtext::NameSet::npos ? none : structures[index];
  }
};

// The declaration that the keyword at the cursor begins: its name, and its structure, whose
// tokens are emptied. The cursor ends on the last token it took.
void CollectDeclaration(Tokens& t, Declared& declared);

// The lengths and first letters of the command words of a pass (lower case, a to z first,
// shorter than 32), as passtext::WordShapes tells them, with a test of a token by a single
// look in a table: a walk asks it of every identifier.
class CommandShapes {
 public:
  constexpr CommandShapes(std::initializer_list<std::string_view> words) : words_(words) {
    uint32_t byLength[32] = {};
    for (std::string_view w : words) byLength[w.size()] |= uint32_t{1} << (w[0] - 'a');
    for (size_t n = 0; n <= passtext::kShortText; ++n)
      for (unsigned c = 0; c < 256; ++c) {
        const unsigned letter = (c | 0x20u) - unsigned{'a'};
        shape_[n * 256 + c] = letter < 26 && (byLength[n] >> letter & 1);
      }
    for (size_t n = 0; n < 32; ++n) shape_[kApart + n] = byLength[n] != 0;
  }
  const passtext::WordShapes& Words() const { return words_; }

  // True when the text of tok may be a command word, as words_ tells it: a long text by its
  // length, a short one by its length and first letter. A text that lies apart is not read:
  // for one held on the heap the length alone decides.
  [[gnu::always_inline]] bool MayBe(const Token* tok) const {
    const TokenText& text = tok->Text;
    const size_t n = text.size();
    return shape_[n > passtext::kShortText || !text.in_place() ? kApart + (n < 32 ? n : 0)
                                                               : n * 256 + passtext::FirstInPlace(text)];
  }

 private:
  // The shapes of a short text held in place, by its length and first character; then those
  // of a text by its length alone (a text of 32 characters or more as one of none).
  static constexpr size_t kApart = (passtext::kShortText + 1) * 256;

  passtext::WordShapes words_;
  bool shape_[kApart + 32] = {};
};

// Collects every declaration made with keyword ("newlist", "newmap", one of the command
// words) and empties the type that follows the name, so the name is followed directly by the
// line end. Every identifier for which command (text to command word, "" for none) gives a
// word goes into commands, in order, with identifiers of a long text of a command word's
// length (commandShapes). The pass changes no token into a command afterwards, so the
// commands it later finds among these are all those a walk would find. Every identifier for
// which access(token) holds, as the collecting leaves it, goes into accesses, in order: the
// tokens that may begin an element access once every name is known (seen with their texts,
// which no access but a token's own changes while it may still begin one).
template <class Command, class Access>
void CollectDeclarations(Tokens& t, std::string_view keyword, Declared& declared, Command command,
                         const CommandShapes& commandShapes, std::vector<Token*>& commands, Access access,
                         std::vector<passtext::Sighting>& accesses) {
  const passtext::WordShapes& words = commandShapes.Words();
  // An identifier only: no other token is a command or begins an access; accessed tells
  // whether access holds for it. (Inline: it runs for every identifier that may matter.)
  auto note = [&](Token* tok, bool accessed) __attribute__((always_inline)) {
    // A long text, which lies apart, is told later, when it can be read ahead.
    const size_t n = tok->Text.size();
    // A command word has a command's shape: most texts fail that test without a call.
    if (n > passtext::kShortText ? words.HasLength(n) : words.MayBe(tok->Text) && !command(tok->Text).empty())
      commands.push_back(tok);
    if (accessed) accesses.push_back(passtext::Sight(tok));
  };
  // The walk keeps its place in a register and sets the cursor only for a declaration; it
  // ends on the last token, as a walk by StepForward does. An identifier matters only with a
  // command word's shape (which the keyword has) or where access holds.
  for (Token* tok = t.First(); tok;) {
    Token* next = tok->next();
    if (tok->Kind != PBSC_Identifier) {
      tok = next;
      continue;
    }
    const bool shape = commandShapes.MayBe(tok);
    const bool accessed = access(tok);
    if (!shape || !IsWord(tok->Text, keyword)) {
      if (shape || accessed) note(tok, accessed);
      tok = next;
      continue;
    }
    t.ReturnTo(tok);
    CollectDeclaration(t, declared);
    for (Token* passed = tok;; passed = passed->next()) {
      if (passed->Kind == PBSC_Identifier) note(passed, access(passed));
      if (passed == t.Current()) break;
    }
    tok = t.Current()->next();
  }
  t.ReturnTo(t.Last());
}

// Visits the tokens of found for which alive(token) still holds when their turn comes, in
// order, as a walk over every token would reach them: visit(token) starts with the cursor on
// the token and leaves it on the last token it handled; a token among those it moved over is
// not visited. found must hold every token for which alive could hold when the walk came to it.
template <class Alive, class Visit>
void VisitInOrder(Tokens& t, const std::vector<Token*>& found, Alive alive, Visit visit) {
  size_t next = 0;
  while (next < found.size()) {
    passtext::PrefetchAhead(found, next);
    Token* tok = found[next++];
    if (!alive(tok)) continue;
    t.ReturnTo(tok);
    visit(tok);
    // Skip the tokens of found among those that the visit moved over. A token once dead stays
    // dead (a removed one too, which is met no more), so those are passed by; whether the
    // next one lives is asked once.
    const Token* stop = t.Current();
    size_t asked = found.size();
    bool lives = false;
    for (const Token* p = tok; p && p != stop;) {
      p = p->next();
      while (next < found.size() && found[next] != p) {
        if (asked != next) asked = next, lives = alive(found[next]);
        if (lives) break;
        ++next;
      }
      if (next < found.size() && found[next] == p) ++next;
    }
  }
}

// Visits the tokens of commands that still name a command when their turn comes, as
// VisitInOrder does: visit(token, command word).
template <class Command, class Visit>
void VisitCommands(Tokens& t, const std::vector<Token*>& commands, Command command, Visit visit) {
  // A token is visited right after alive held for it, so the word alive found is its own.
  std::string_view word;
  auto alive = [&](const Token* tok) {
    if (tok->Kind != PBSC_Identifier) return false;
    word = command(tok->Text);
    return !word.empty();
  };
  VisitInOrder(t, commands, alive, [&](Token* tok) { visit(tok, word); });
}

}  // namespace elements

}  // namespace tavlen
