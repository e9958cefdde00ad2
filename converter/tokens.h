// The token list that every token pass shares, with its one cursor.
// A doubly linked list over a stable arena: stepping, adding, inserting and deleting
// at the cursor take constant time, and a token keeps its address (its identity)
// while others are inserted or deleted around it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "converter/tokenizer.h"
#include "converter/tokentext.h"

namespace tavlen {

// A token of a list. Its links to the tokens around it are 32-bit steps from the token itself,
// in units of its alignment, so that a token takes 32 bytes and a walk over a large list reads
// less; read them to look around, change them only through Tokens. A copy takes the text, the
// kind and the line, not the place in a list.
constexpr size_t kTokenAlign = 16;

struct alignas(kTokenAlign) Token {
  TokenText Text;
  TokenKind Kind = PBSC_Other;
  int Line = 0;

  Token() = default;
  Token(const Token& other) : Text(other.Text), Kind(other.Kind), Line(other.Line) {}
  Token& operator=(const Token& other) {
    Text = other.Text;
    Kind = other.Kind;
    Line = other.Line;
    return *this;
  }

  // Tokens mostly lie in the list's order, each right after the one before it: the test for
  // that is a branch, which the processor predicts, so a walk goes on to the likely neighbour
  // while the link is still being read instead of waiting for it.
  Token* next() const noexcept {  // nullptr at the end of the list
    if (next_ == kToNeighbour) return At(kToNeighbour);
    return At(next_);
  }
  Token* prev() const noexcept {  // nullptr at its front
    if (prev_ == -kToNeighbour) return At(-kToNeighbour);
    return At(prev_);
  }

  // How far apart two tokens linked to each other may lie.
  static constexpr uintptr_t kMaxDistance = uintptr_t{INT32_MAX} * kTokenAlign;

 private:
  friend class Tokens;
  template <class>
  friend class BasicTokenStream;

  // A token of a refill, made whole at once without reading its place: its text held in
  // place (size bytes of the 12 readable ones, or the one character), linked back by prev
  // and on to the place right after it.
  Token(char c, TokenKind kind, int line, int32_t prev) noexcept
      : Text(TokenText::InPlace{}, c), Kind(kind), Line(line), prev_(prev), next_(kToNeighbour) {}
  Token(const char* readable, size_t size, TokenKind kind, int line, int32_t prev) noexcept
      : Text(TokenText::InPlace{}, readable, size), Kind(kind), Line(line), prev_(prev), next_(kToNeighbour) {}

  // Step 0 stands for no token: a token never links to itself.
  Token* At(int32_t step) const noexcept {
    if (step == 0) return nullptr;
    const uintptr_t self = reinterpret_cast<uintptr_t>(this);
    return reinterpret_cast<Token*>(self + static_cast<uintptr_t>(static_cast<intptr_t>(step) * kUnit));
  }
  int32_t StepTo(const Token* other) const noexcept {
    if (!other) return 0;
    const intptr_t bytes = static_cast<intptr_t>(reinterpret_cast<uintptr_t>(other) - reinterpret_cast<uintptr_t>(this));
    return static_cast<int32_t>(bytes / kUnit);
  }
  void SetNext(const Token* other) noexcept { next_ = StepTo(other); }
  void SetPrev(const Token* other) noexcept { prev_ = StepTo(other); }

  static constexpr intptr_t kUnit = kTokenAlign;
  static constexpr int32_t kToNeighbour = 32 / kUnit;  // the step to the token right after
  int32_t prev_ = 0;
  int32_t next_ = 0;
};
static_assert(sizeof(Token) == 32);

// The tokens from first up to, not including, stop (or the end of the list); a range for
// reading, walked without moving the cursor:  for (Token* tok : t.RestOfLine()) { ... }
struct TokenRange {
  struct iterator {
    Token* at;
    Token* stop;
    Token* operator*() const { return at; }
    iterator& operator++() {
      at = at->next() == stop ? nullptr : at->next();
      return *this;
    }
    bool operator==(const iterator& other) const { return at == other.at; }
  };
  Token* first = nullptr;  // nullptr for an empty range
  Token* stop = nullptr;   // the token that ends the range, nullptr for the end of the list
  iterator begin() const { return {first == stop ? nullptr : first, stop}; }
  iterator end() const { return {nullptr, stop}; }
  bool empty() const { return first == nullptr || first == stop; }
};

class Tokens {
 public:
  Tokens() = default;
  ~Tokens();
  Tokens(const Tokens&) = delete;
  Tokens& operator=(const Tokens&) = delete;

  // Replaces every token with those of text (CR LF read as LF); the last token is current.
  void Refill(std::string_view text);
  // The same for a text that the caller gives away: its CR LF become LF in its own storage
  // instead of in a copy, and it is left holding what was read.
  void RefillGiven(std::string&& text);
  // Empties the list; no token is current. The arena's storage is kept for the next refill.
  void Clear();
  // Empties the list and gives the arena's storage back, for a list that is done with.
  void Release();

  // Walking: Reset() makes no token current; StepForward() then reaches the first token.
  //   t.Reset(); while (Token* tok = t.StepForward()) { ... }
  void Reset() { current_ = nullptr; }
  // The next token becomes current and is returned; at the last token: nullptr, cursor stays.
  Token* StepForward() {
    if (!current_) return current_ = head_;
    Token* next = current_->next();
    if (!next) return nullptr;
    return current_ = next;
  }
  // The previous token becomes current and is returned; at the first token or with none
  // current: nullptr, cursor stays.
  Token* StepBack();
  Token* Current() const { return current_; }
  Token* NextToken() const { return current_ ? current_->next() : nullptr; }
  Token* PreviousToken() const { return current_ ? current_->prev() : nullptr; }
  // The tokens after the current one up to, not including, the next NewLine token, or up to
  // the end of the list when none follows; empty with no token current.
  TokenRange RestOfLine() const { return RestOfLine(current_); }
  // The same for the tokens after token.
  static TokenRange RestOfLine(const Token* token);
  Token* First() const { return head_; }
  Token* Last() const { return tail_; }

  // 0-based position of the current token, -1 when none is current (walks the list).
  long Index() const;
  // The token at 0-based position i becomes current; out of range leaves none current.
  void Select(long i);
  // Remember and return: the very same token becomes current again.
  Token* Remember() const { return current_; }
  void ReturnTo(Token* token) { current_ = token; }

  // A new empty token after the current one (at the front when none is current); it becomes current.
  Token* Add();
  // A new empty token before the current one (at the front when none is current); it becomes current.
  Token* InsertBefore();
  // Removes the current token; the one before it becomes current (none when it was the first).
  void Delete();
  // As Delete, but when the deleted token was the first, the one after it becomes current.
  void DeleteKeepNext();

  static void Empty(Token& token) { token.Text.clear(); token.Kind = PBSC_Other; }
  static void ClearText(Token& token) { token.Text.clear(); }

  // True when the next token's text equals text exactly; false at the last token.
  bool NextTokenIs(std::string_view text) const;
  // True when the previous token's text, lower-cased, equals text lower-cased; false at the first.
  bool PreviousTokenIs(std::string_view text) const;
  // Deletes the next token when its text is empty; the current token stays current.
  void DropEmptyNextToken();

  // Each token's text followed by one blank, in list order.
  std::string Join() const;

  size_t Size() const { return size_; }
  bool IsEmpty() const { return size_ == 0; }

 private:
  Token* NewToken();
  void AddBlock();
  // The places of the next block, kept from an earlier refill or made now, become the free ones.
  void NextBlock();
  // Clear, where text may view a text that the list holds: it is then copied into copy, and
  // text views the copy, before that text is destroyed.
  void ClearKeeping(std::string_view& text, std::string& copy);
  void Unlink(Token* token);
  // Refill from a text whose CR LF have been read as LF; input is where a copy of it may go.
  void RefillRead(std::string_view text, std::string& input);

  // The arena owns every token made since the last Clear, deleted ones included, in large
  // blocks that never move; the first used_ places hold live tokens.
  struct Block {
    Block();
    ~Block();
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    std::byte* bytes;
  };
  static const size_t kBlockTokens;
  std::vector<std::unique_ptr<Block>> blocks_;
  size_t used_ = 0;
  // The free places of the block that the next token goes into: [free_, end_), empty before
  // the first token and after a Clear.
  std::byte* free_ = nullptr;
  std::byte* end_ = nullptr;
  // The addresses that the blocks span, [low_, high_): every two tokens lie close enough to
  // link, or no block is made.
  uintptr_t low_ = 0;
  uintptr_t high_ = 0;
  // A refill's long texts are held in chunks that the list lends to their tokens (see
  // TokenText), each text after room for its capacity, instead of a heap block each; the
  // chunks are kept from refill to refill. [text_free_, text_end_) is the room left in chunk
  // text_chunk_ - 1, empty before the first long text and after a Clear.
  char* LendRoom(size_t bytes);
  // The list last refilled on this thread, until its Clear, lends the same way to a long text
  // assigned to one of its tokens later: room of bytes for text, nullptr when text is not a
  // token's of that list or too long to be lent.
  friend class TokenText;
  static char* LendFor(const TokenText* text, size_t bytes);
  // A heap block that text took over whole (a move from a text that is not lent): recorded
  // when text is a token's of the list that lends.
  static void TookBlock(TokenText* text);
  bool HoldsToken(uintptr_t at) noexcept;
  size_t lookup_block_ = 0;  // the block that HoldsToken found last
  static constexpr size_t kTextChunk = size_t{256} << 10;
  static constexpr size_t kLentMax = 4096;  // a longer text has a heap block
  std::vector<std::unique_ptr<char[]>> text_chunks_;
  // The tokens whose text took a heap block while the list lent, so that Clear gives back
  // those blocks alone instead of walking every token: complete from a refill on while the
  // list keeps lending (its tokens' texts changed on the thread that refilled it); a token
  // may be recorded more than once, or hold its block no longer. When the record is not
  // complete (no refill since the last Clear, or another list refilled since), Clear walks.
  bool RecordsHeapTexts() const noexcept;
  void Record(TokenText* text) noexcept;
  std::vector<TokenText*> heap_texts_;
  bool heap_texts_complete_ = false;
  size_t text_chunk_ = 0;
  char* text_free_ = nullptr;
  char* text_end_ = nullptr;
  Token* head_ = nullptr;
  Token* tail_ = nullptr;
  Token* current_ = nullptr;
  size_t size_ = 0;
};

}  // namespace tavlen
