#include "converter/tokens.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "common/text.h"
#include "converter/textscan.h"
#include "platform/platform.h"

namespace tavlen {

// Token storage comes in large blocks from the platform: a refill of a big text then costs
// few page faults, and a block, once made, serves every later refill of the run.
const size_t Tokens::kBlockTokens = platform::kLargeBlock / sizeof(Token);

Tokens::Block::Block() : bytes(static_cast<std::byte*>(platform::AllocateLargeBlock(platform::kLargeBlock))) {
  if (!bytes) throw std::bad_alloc();
}

Tokens::Block::~Block() { platform::FreeLargeBlock(bytes, platform::kLargeBlock); }

namespace {
// The list that lends to long texts assigned on this thread (see Tokens::LendFor).
thread_local Tokens* lender = nullptr;
}  // namespace

Tokens::~Tokens() { Clear(); }

void Tokens::Clear() {
  std::string_view none;
  std::string unused;
  ClearKeeping(none, unused);
}

bool Tokens::RecordsHeapTexts() const noexcept { return heap_texts_complete_ && lender == this; }

void Tokens::ClearKeeping(std::string_view& text, std::string& copy) {
  // Only a heap text has something to give back; a token whose text is held in place or lent
  // ends as its place is reused. A text that lies in a token's text is copied first: in a
  // lent one, as the chunks are reused, or in a heap one, before it is freed.
  const char* inside = text.empty() ? nullptr : text.data();
  auto keep_if_inside = [&](const TokenText& held) {
    const char* const data = held.data();
    if (inside >= data && inside < data + held.size()) {
      copy.assign(text);
      text = copy;
      inside = nullptr;
    }
  };
  if (inside) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(inside);
    for (const auto& chunk : text_chunks_) {
      if (at - reinterpret_cast<uintptr_t>(chunk.get()) < kTextChunk) {
        copy.assign(text);
        text = copy;
        inside = nullptr;
        break;
      }
    }
  }
  if (RecordsHeapTexts()) {
    // A token recorded twice, or whose text left its block, is held in place by then.
    for (TokenText* held : heap_texts_) {
      if (held->in_place()) continue;
      if (inside) keep_if_inside(*held);
      held->Free();
    }
  } else {
    // Block by block: the live tokens fill the first blocks, the last one up to used_.
    size_t left = used_;
    for (size_t b = 0; left > 0; ++b) {
      const size_t n = left < kBlockTokens ? left : kBlockTokens;
      Token* const first = std::launder(reinterpret_cast<Token*>(blocks_[b]->bytes));
      for (Token* t = first; t != first + n; ++t) {
        if (t->Text.in_place()) continue;
        if (inside) keep_if_inside(t->Text);
        t->~Token();
      }
      left -= n;
    }
  }
  heap_texts_.clear();
  heap_texts_complete_ = false;
  if (lender == this) lender = nullptr;
  used_ = 0;
  free_ = end_ = nullptr;
  text_chunk_ = 0;
  text_free_ = text_end_ = nullptr;
  head_ = tail_ = current_ = nullptr;
  size_ = 0;
}

void Tokens::Release() {
  Clear();
  blocks_.clear();
  lookup_block_ = 0;
  text_chunks_.clear();
  std::vector<TokenText*>().swap(heap_texts_);
  low_ = high_ = 0;
}

void Tokens::AddBlock() {
  // A block that lies too far from the others to link is held while another is asked for, so
  // that the system gives a different place; a few tries, then there is no room.
  std::vector<std::unique_ptr<Block>> too_far;
  for (int attempt = 0; attempt < 8; ++attempt) {
    auto block = std::make_unique<Block>();
    const uintptr_t begin = reinterpret_cast<uintptr_t>(block->bytes);
    const uintptr_t end = begin + kBlockTokens * sizeof(Token);
    if (begin % kTokenAlign != 0) throw std::bad_alloc();  // link steps count in this unit
    const uintptr_t low = blocks_.empty() ? begin : std::min(low_, begin);
    const uintptr_t high = blocks_.empty() ? end : std::max(high_, end);
    if (high - low > Token::kMaxDistance) {
      too_far.push_back(std::move(block));
      continue;
    }
    blocks_.push_back(std::move(block));
    low_ = low;
    high_ = high;
    return;
  }
  throw std::bad_alloc();
}

char* Tokens::LendRoom(size_t bytes) {
  if (static_cast<size_t>(text_end_ - text_free_) < bytes) {
    if (text_chunk_ == text_chunks_.size()) text_chunks_.push_back(std::make_unique_for_overwrite<char[]>(kTextChunk));
    text_free_ = text_chunks_[text_chunk_++].get();
    text_end_ = text_free_ + kTextChunk;
  }
  char* const room = text_free_;
  text_free_ += bytes;
  return room;
}

bool Tokens::HoldsToken(uintptr_t at) noexcept {
  // A token's place: in one of the blocks that hold live tokens, below used_ in the last.
  // The passes mostly assign along the list, so the block found last is tried first.
  constexpr size_t kBlockBytes = kBlockTokens * sizeof(Token);
  if (used_ == 0) return false;
  size_t b = lookup_block_;
  uintptr_t begin = reinterpret_cast<uintptr_t>(blocks_[b]->bytes);
  if (at - begin >= kBlockBytes) {
    const size_t blocks = (used_ + kBlockTokens - 1) / kBlockTokens;
    for (b = 0; b < blocks; ++b) {
      begin = reinterpret_cast<uintptr_t>(blocks_[b]->bytes);
      if (at - begin < kBlockBytes) break;
    }
    if (b == blocks) return false;
    lookup_block_ = b;
  }
  return (at - begin) % sizeof(Token) == 0 && b * kBlockTokens + (at - begin) / sizeof(Token) < used_;
}

char* Tokens::LendFor(const TokenText* text, size_t bytes) {
  Tokens* const list = lender;
  if (!list) return nullptr;
  const uintptr_t at = reinterpret_cast<uintptr_t>(text);
  if (at - list->low_ >= list->high_ - list->low_ || !list->HoldsToken(at)) return nullptr;
  if (bytes > sizeof(size_t) + kLentMax) {
    list->Record(const_cast<TokenText*>(text));
    return nullptr;
  }
  return list->LendRoom(bytes);
}

void Tokens::TookBlock(TokenText* text) {
  Tokens* const list = lender;
  if (!list) return;
  const uintptr_t at = reinterpret_cast<uintptr_t>(text);
  if (at - list->low_ < list->high_ - list->low_ && list->HoldsToken(at)) list->Record(text);
}

void Tokens::Record(TokenText* text) noexcept {
  // Without room for the record, the list walks at its Clear instead.
  try {
    heap_texts_.push_back(text);
  } catch (...) {
    heap_texts_complete_ = false;
  }
}

void Tokens::NextBlock() {
  const size_t b = used_ / kBlockTokens;
  if (b == blocks_.size()) AddBlock();
  free_ = blocks_[b]->bytes;
  end_ = free_ + kBlockTokens * sizeof(Token);
}

inline Token* Tokens::NewToken() {
  if (free_ == end_) NextBlock();  // the next block, kept from an earlier refill or made now
  Token* token = ::new (free_) Token();
  free_ += sizeof(Token);
  ++used_;
  ++size_;
  return token;
}

void Tokens::Refill(std::string_view text) {
  // A text without CR LF is read where it is, unless it lies in what the list holds, which
  // Clear destroys: in the arena (a text held in place) or in a token's heap text. Such a
  // text is copied first; the heap texts are looked at while Clear's walk frees them.
  std::string input;
  if (text.find("\r\n") != std::string_view::npos) {
    input = ReplaceString(text, "\r\n", "\n");
    text = input;
  } else if (used_ != 0 && !text.empty()) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(text.data());
    if (at >= low_ && at < high_) {
      input.assign(text);
      text = input;
    }
  }
  RefillRead(text, input);
}

void Tokens::RefillGiven(std::string&& text) {
  // A string's storage is its own, never the list's: only its CR LF need reading.
  scan::DropCrBeforeLf(text);
  std::string input;
  RefillRead(text, input);
}

void Tokens::RefillRead(std::string_view text, std::string& input) {
  ClearKeeping(text, input);
  // The list that lent until now no longer sees its tokens take heap blocks.
  if (lender) lender->heap_texts_complete_ = false;
  lender = this;
  heap_texts_complete_ = true;
  Tokenizer tokenizer;
  tokenizer.SetTextView(text);
  // A token's text is a view into text, except a NewLine token's; the 12 bytes from a view's
  // start may be read where they lie inside text.
  const uintptr_t begin = reinterpret_cast<uintptr_t>(text.data());
  const uintptr_t readable_end = text.size() >= 12 ? begin + text.size() - 12 : begin;
  Token* last = nullptr;
  // The free places of the current block are kept here, and the tokens made from start on
  // are handed to the list's counts at each new block and at the end: the tokenizer's calls
  // then leave them in registers.
  std::byte* free = free_;
  std::byte* end = end_;
  std::byte* start = free;
  auto count = [&] {
    const size_t made = static_cast<size_t>(free - start) / sizeof(Token);
    used_ += made;
    size_ += made;
    free_ = free;
  };
  // Every token has text: an empty one tells that none is left. A token is made whole, as
  // the likely case: linked back to the place right before it and on to the place right
  // after it; the links of the first token, of one that opens a block and of the last are
  // set right afterwards.
  constexpr int32_t kBack = -Token::kToNeighbour;
  for (;;) {
    const std::string_view piece = tokenizer.NextTokenView();
    if (piece.empty()) break;
    if (free == end) [[unlikely]] {
      count();
      NextBlock();
      free = start = free_;
      end = end_;
    }
    void* const place = free;
    free += sizeof(Token);
    const TokenKind kind = tokenizer.GetKind();
    const int line = tokenizer.GetLineNumber();
    const uintptr_t at = reinterpret_cast<uintptr_t>(piece.data());
    Token* token;
    if (at >= begin && at < readable_end && piece.size() <= 12) [[likely]] {
      token = ::new (place) Token(piece.data(), piece.size(), kind, line, kBack);
    } else if (piece.size() == 1) {  // a NewLine token's, most often
      token = ::new (place) Token(piece[0], kind, line, kBack);
    } else {
      token = ::new (place) Token();
      if (piece.size() > 12 && piece.size() <= kLentMax) {
        char* const block = LendRoom(sizeof(size_t) + piece.size());
        std::memcpy(block + sizeof(size_t), piece.data(), piece.size());
        token->Text.Lend(block, piece.size());
      } else {
        if (piece.size() > kLentMax) Record(&token->Text);
        token->Text.assign_from(piece, false);
      }
      token->Kind = kind;
      token->Line = line;
      token->prev_ = kBack;
      token->next_ = Token::kToNeighbour;
    }
    if (last != token - 1) [[unlikely]] {
      token->SetPrev(last);
      if (last) last->SetNext(token);
      else head_ = token;
    }
    last = token;
  }
  if (last) last->next_ = 0;
  count();
  tail_ = current_ = last;
  tokenizer.Release();
}

Token* Tokens::StepBack() {
  Token* prev = current_ ? current_->prev() : nullptr;
  if (!prev) return nullptr;
  return current_ = prev;
}

TokenRange Tokens::RestOfLine(const Token* token) {
  if (!token) return {};
  Token* first = token->next();
  Token* stop = first;
  while (stop && stop->Kind != PBSC_NewLine) stop = stop->next();
  return {first, stop};
}

long Tokens::Index() const {
  if (!current_) return -1;
  long i = 0;
  for (Token* t = head_; t && t != current_; t = t->next()) ++i;
  return i;
}

void Tokens::Select(long i) {
  current_ = nullptr;
  if (i < 0 || static_cast<size_t>(i) >= size_) return;
  Token* t = head_;
  while (i-- > 0) t = t->next();
  current_ = t;
}

Token* Tokens::Add() {
  Token* token = NewToken();
  if (!current_) {
    token->SetNext(head_);
    if (head_) head_->SetPrev(token);
    head_ = token;
    if (!tail_) tail_ = token;
  } else {
    Token* after = current_->next();
    token->SetPrev(current_);
    token->SetNext(after);
    if (after) after->SetPrev(token);
    else tail_ = token;
    current_->SetNext(token);
  }
  current_ = token;
  return token;
}

Token* Tokens::InsertBefore() {
  if (!current_) return Add();
  Token* token = NewToken();
  Token* before = current_->prev();
  token->SetNext(current_);
  token->SetPrev(before);
  if (before) before->SetNext(token);
  else head_ = token;
  current_->SetPrev(token);
  current_ = token;
  return token;
}

void Tokens::Unlink(Token* token) {
  Token* before = token->prev();
  Token* after = token->next();
  if (before) before->SetNext(after);
  else head_ = after;
  if (after) after->SetPrev(before);
  else tail_ = before;
  token->SetPrev(nullptr);
  token->SetNext(nullptr);
  token->Text.clear();
  token->Text.shrink_to_fit();
  --size_;
}

void Tokens::Delete() {
  if (!current_) return;
  Token* gone = current_;
  current_ = gone->prev();
  Unlink(gone);
}

void Tokens::DeleteKeepNext() {
  if (!current_) return;
  Token* gone = current_;
  current_ = gone->prev() ? gone->prev() : gone->next();
  Unlink(gone);
}

bool Tokens::NextTokenIs(std::string_view text) const {
  Token* n = NextToken();
  return n && n->Text == text;
}

bool Tokens::PreviousTokenIs(std::string_view text) const {
  Token* p = PreviousToken();
  return p && EqualsNoCase(p->Text, text);
}

void Tokens::DropEmptyNextToken() {
  if (!NextTokenIs("")) return;
  StepForward();
  Delete();
}

std::string Tokens::Join() const {
  // One walk: the output is sized ahead by a guess from the token count, and its room is
  // opened a step at a time as it fills (opening room writes it, so only what is used gets
  // written twice, while still in the cache), and grows when the guess falls short.
  constexpr size_t kStep = size_t{64} << 10;
  std::string out;
  out.reserve(size_ * 6 + 64);
  size_t used = 0;
  char* at = out.data();
  char* end = at;
  for (const Token* t = head_; t; t = t->next()) {
    const size_t size = t->Text.size();
    // Room for the text, its blank and a whole 16 bytes of a text held in place.
    if (static_cast<size_t>(end - at) < size + 17) [[unlikely]] {
      used = static_cast<size_t>(at - out.data());
      const size_t room = out.size() + std::max(kStep, size + 17);
      if (room > out.capacity()) out.reserve(std::max(room, out.capacity() + out.capacity() / 2));
      out.resize(room);
      at = out.data() + used;
      end = out.data() + out.size();
    }
    // A text held in place is copied as its whole 16 bytes: the bytes past it are overwritten
    // by what follows, or cut off at the end.
    if (t->Text.in_place()) std::memcpy(at, t->Text.data(), 16);
    else std::memcpy(at, t->Text.data(), size);
    at[size] = ' ';
    at += size + 1;
  }
  out.resize(static_cast<size_t>(at - out.data()));
  return out;
}

}  // namespace tavlen
