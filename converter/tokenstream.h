// A text's tokens read one at a time, as a refill of Tokens would list them, for passes that
// only read forward: nothing is kept but the current token, the two before it and the one
// after it, so a pass over a large text needs no token list.
#pragma once
#include <functional>
#include <memory>
#include <string_view>

#include "converter/tokenizer.h"
#include "converter/tokens.h"

namespace tavlen {

class TokenStream {
 public:
  // Called on each token as it is read, in text order, before any walk sees it.
  using Edit = std::function<void(Token&)>;

  // The tokens of text (CR LF read as LF), which must stay unchanged while the stream lives:
  // it is read where it is unless it holds a CR.
  explicit TokenStream(std::string_view text, Edit edit = nullptr);
  TokenStream(const TokenStream&) = delete;
  TokenStream& operator=(const TokenStream&) = delete;

  // As Tokens after Reset: the first call gives the first token; at the last token nullptr,
  // and the cursor stays. A token's next link is always set (nullptr at the end); its prev
  // link reaches the two tokens before it, the first token's being nullptr.
  Token* StepForward();
  Token* Current() const { return current_; }
  Token* NextToken() const { return current_ ? current_->next : nullptr; }
  // True when the next token's text equals text exactly; false at the last token.
  bool NextTokenIs(std::string_view text) const;

 private:
  Token* Read();  // the next token of the text in a free slot, nullptr at its end

  static constexpr unsigned kSlots = 4;
  std::unique_ptr<Tokenizer> tokenizer_;
  Edit edit_;
  Token slots_[kSlots];
  unsigned free_ = 0;  // the slot the next token is read into
  Token* current_ = nullptr;
  Token* ahead_ = nullptr;  // the token after current_ (the first one before the walk starts)
};

}  // namespace tavlen
