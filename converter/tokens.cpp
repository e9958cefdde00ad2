#include "converter/tokens.h"

#include <cstring>
#include <memory>
#include <new>

#include "common/text.h"
#include "platform/platform.h"

namespace tavlen {

// Token storage comes in large blocks from the platform: a refill of a big text then costs
// few page faults, and a block, once made, serves every later refill of the run.
const size_t Tokens::kBlockTokens = platform::kLargeBlock / sizeof(Token);

Tokens::Block::Block() : bytes(static_cast<std::byte*>(platform::AllocateLargeBlock(platform::kLargeBlock))) {
  if (!bytes) throw std::bad_alloc();
}

Tokens::Block::~Block() { platform::FreeLargeBlock(bytes, platform::kLargeBlock); }

Tokens::~Tokens() { Clear(); }

void Tokens::Clear() {
  // Block by block: the live tokens fill the first blocks, the last one up to used_.
  size_t left = used_;
  for (size_t b = 0; left > 0; ++b) {
    const size_t n = left < kBlockTokens ? left : kBlockTokens;
    std::destroy_n(std::launder(reinterpret_cast<Token*>(blocks_[b]->bytes)), n);
    left -= n;
  }
  used_ = 0;
  free_ = end_ = nullptr;
  head_ = tail_ = current_ = nullptr;
  size_ = 0;
}

void Tokens::Release() {
  Clear();
  blocks_.clear();
}

void Tokens::Refill(std::string_view text) {
  // A list that holds tokens may hold the text that text views, which Clear destroys: the
  // copy comes first then. A text without CR read into an empty list is read where it is.
  std::string input;
  if (used_ != 0 || text.find('\r') != std::string_view::npos) {
    input = ReplaceString(text, "\r\n", "\n");
    text = input;
  }
  Clear();
  auto tokenizer = NewTokenizer();
  tokenizer->SetTextView(text);
  while (tokenizer->HasMoreTokens()) {
    std::string_view token_text = tokenizer->NextTokenView();
    Token* token = Add();
    token->Text.assign(token_text);
    token->Kind = tokenizer->GetKind();
    token->Line = tokenizer->GetLineNumber();
  }
  tokenizer->Release();
}

Token* Tokens::NewToken() {
  if (free_ == end_) {  // the next block, kept from an earlier refill or made now
    const size_t b = used_ / kBlockTokens;
    if (b == blocks_.size()) blocks_.push_back(std::make_unique<Block>());
    free_ = blocks_[b]->bytes;
    end_ = free_ + kBlockTokens * sizeof(Token);
  }
  Token* token = ::new (free_) Token();
  free_ += sizeof(Token);
  ++used_;
  ++size_;
  return token;
}

Token* Tokens::StepBack() {
  if (!current_ || !current_->prev) return nullptr;
  current_ = current_->prev;
  return current_;
}

TokenRange Tokens::RestOfLine(const Token* token) {
  if (!token) return {};
  Token* stop = token->next;
  while (stop && stop->Kind != PBSC_NewLine) stop = stop->next;
  return {token->next, stop};
}

long Tokens::Index() const {
  if (!current_) return -1;
  long i = 0;
  for (Token* t = head_; t && t != current_; t = t->next) ++i;
  return i;
}

void Tokens::Select(long i) {
  current_ = nullptr;
  if (i < 0 || static_cast<size_t>(i) >= size_) return;
  Token* t = head_;
  while (i-- > 0) t = t->next;
  current_ = t;
}

Token* Tokens::Add() {
  Token* token = NewToken();
  if (!current_) {
    token->next = head_;
    if (head_) head_->prev = token;
    head_ = token;
    if (!tail_) tail_ = token;
  } else {
    token->prev = current_;
    token->next = current_->next;
    if (current_->next) current_->next->prev = token;
    else tail_ = token;
    current_->next = token;
  }
  current_ = token;
  return token;
}

Token* Tokens::InsertBefore() {
  if (!current_) return Add();
  Token* token = NewToken();
  token->next = current_;
  token->prev = current_->prev;
  if (current_->prev) current_->prev->next = token;
  else head_ = token;
  current_->prev = token;
  current_ = token;
  return token;
}

void Tokens::Unlink(Token* token) {
  if (token->prev) token->prev->next = token->next;
  else head_ = token->next;
  if (token->next) token->next->prev = token->prev;
  else tail_ = token->prev;
  token->prev = token->next = nullptr;
  token->Text.clear();
  token->Text.shrink_to_fit();
  --size_;
}

void Tokens::Delete() {
  if (!current_) return;
  Token* gone = current_;
  current_ = gone->prev;
  Unlink(gone);
}

void Tokens::DeleteKeepNext() {
  if (!current_) return;
  Token* gone = current_;
  current_ = gone->prev ? gone->prev : gone->next;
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
  size_t total = 0;
  for (Token* t = head_; t; t = t->next) total += t->Text.size() + 1;
  std::string out(total, ' ');
  char* at = out.data();
  for (Token* t = head_; t; t = t->next) {
    const std::string_view text = t->Text;
    std::memcpy(at, text.data(), text.size());
    at += text.size() + 1;  // past the blank already there
  }
  return out;
}

}  // namespace tavlen
