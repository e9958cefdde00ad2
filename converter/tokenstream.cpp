#include "converter/tokenstream.h"

#include "common/text.h"

namespace tavlen {

TokenStream::TokenStream(std::string_view text, Edit edit) : tokenizer_(NewTokenizer()), edit_(std::move(edit)) {
  if (text.find('\r') == std::string_view::npos) tokenizer_->SetTextView(text);
  else tokenizer_->SetText(ReplaceString(text, "\r\n", "\n"));
  ahead_ = Read();
}

Token* TokenStream::Read() {
  if (!tokenizer_->HasMoreTokens()) return nullptr;
  Token* token = &slots_[free_];
  free_ = (free_ + 1) & (kSlots - 1);
  token->Text.assign(tokenizer_->NextTokenView());
  token->Kind = tokenizer_->GetKind();
  token->Line = tokenizer_->GetLineNumber();
  token->prev = token->next = nullptr;
  if (edit_) edit_(*token);
  return token;
}

Token* TokenStream::StepForward() {
  if (!ahead_) return nullptr;
  // The slot read next held the token three before the new current one: the link to it goes.
  if (current_ && current_->prev) current_->prev->prev = nullptr;
  ahead_->prev = current_;
  if (current_) current_->next = ahead_;
  current_ = ahead_;
  ahead_ = Read();
  current_->next = ahead_;
  return current_;
}

bool TokenStream::NextTokenIs(std::string_view text) const {
  Token* n = NextToken();
  return n && n->Text == text;
}

}  // namespace tavlen
