// A text's tokens read one at a time, as a refill of Tokens would list them, for passes that
// only read forward: nothing is kept but the current token, the two before it and the one
// after it, so a pass over a large text needs no token list.
#pragma once
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "converter/tokenizer.h"
#include "converter/tokens.h"

namespace tavlen {

// A token whose text is a view into the text being read: for a walk that changes no token.
// Its links are read as a Token's are.
struct TextToken {
  std::string_view Text;
  TokenKind Kind = PBSC_Other;
  int Line = 0;

  TextToken* next() const noexcept { return next_; }
  TextToken* prev() const noexcept { return prev_; }
  void SetNext(TextToken* other) noexcept { next_ = other; }
  void SetPrev(TextToken* other) noexcept { prev_ = other; }

 private:
  TextToken* prev_ = nullptr;
  TextToken* next_ = nullptr;
};

// T is Token, or TextToken for a walk that only reads.
template <class T>
class BasicTokenStream {
 public:
  // Called on each token as it is read, in text order, before any walk sees it.
  using Edit = std::function<void(T&)>;

  // The tokens of text (CR LF read as LF), which must stay unchanged while the stream lives:
  // it is read where it is unless it holds a CR.
  explicit BasicTokenStream(std::string_view text, Edit edit = nullptr)
      : tokenizer_(NewTokenizer()), edit_(std::move(edit)) {
    if (text.find('\r') == std::string_view::npos) tokenizer_->SetTextView(text);
    else tokenizer_->SetText(ReplaceString(text, "\r\n", "\n"));
    ahead_ = Read();
  }
  BasicTokenStream(const BasicTokenStream&) = delete;
  BasicTokenStream& operator=(const BasicTokenStream&) = delete;

  // As Tokens after Reset: the first call gives the first token; at the last token nullptr,
  // and the cursor stays. A token's next link is always set (nullptr at the end); its prev
  // link reaches the two tokens before it, the first token's being nullptr.
  T* StepForward() {
    if (!ahead_) return nullptr;
    // The slot read next held the token three before the new current one: the link to it goes.
    if (current_ && current_->prev()) current_->prev()->SetPrev(nullptr);
    ahead_->SetPrev(current_);
    if (current_) current_->SetNext(ahead_);
    current_ = ahead_;
    ahead_ = Read();
    current_->SetNext(ahead_);
    return current_;
  }
  T* Current() const { return current_; }
  T* NextToken() const { return current_ ? current_->next() : nullptr; }
  // True when the next token's text equals text exactly; false at the last token.
  bool NextTokenIs(std::string_view text) const {
    T* n = NextToken();
    return n && n->Text == text;
  }

 private:
  // The next token of the text in a free slot, nullptr at its end. A TextToken's text is a
  // view into the text read, which lives as long as the stream.
  T* Read() {
    if (!tokenizer_->HasMoreTokens()) return nullptr;
    T* token = &slots_[free_];
    free_ = (free_ + 1) & (kSlots - 1);
    token->Text = tokenizer_->NextTokenView();
    token->Kind = tokenizer_->GetKind();
    token->Line = tokenizer_->GetLineNumber();
    token->SetPrev(nullptr);
    token->SetNext(nullptr);
    if (edit_) edit_(*token);
    return token;
  }

  static constexpr unsigned kSlots = 4;
  std::unique_ptr<Tokenizer> tokenizer_;
  Edit edit_;
  T slots_[kSlots];
  unsigned free_ = 0;  // the slot the next token is read into
  T* current_ = nullptr;
  T* ahead_ = nullptr;  // the token after current_ (the first one before the walk starts)
};

using TokenStream = BasicTokenStream<Token>;
using TextTokenStream = BasicTokenStream<TextToken>;

// Where a line of a text begins: its offset and its number (1 for the first).
struct LineStart {
  size_t offset = 0;
  int line = 1;
};

// The lines of text (split at LF) that hold one of words, ignoring the case of A to Z, in
// order, each once. words must be lower-case and non-empty.
std::vector<LineStart> LinesHolding(std::string_view text, std::initializer_list<std::string_view> words);

// Where reading must begin for the tokens of line to come out as a walk over all of text
// gives them, reading on from the line first (which is read that way already): a line's
// tokens depend on the line itself and on the token that ends the line before it (after a
// declaration word there, a "*" second on the line begins a pointer's name). So reading
// begins at line, or at the line before it when that one ends in a declaration word, and
// so on back, but not before first.
LineStart ReadingStart(std::string_view text, LineStart line, int first);

namespace detail {

// Whether a walk over text's lines from first on (the first line it visits) may read a CR LF:
// false when every CR LF ends a line before the lines that reading first's tokens looks at
// (see ReadingStart), which then are the same as in the text with CR LF read as LF.
bool ReadsCrLf(std::string_view text, LineStart first);

// The walk of WalkLinesHolding over text (without CR LF where it reads) for the lines given,
// in order, each once.
template <class Visit>
void WalkLines(std::string_view text, const std::vector<LineStart>& lines, Visit& visit) {
  Tokenizer tokenizer;
  tokenizer.SetTextView(text);
  int in_step = 1;  // the line whose tokens the tokenizer gives next, as a whole walk would
  for (const LineStart& target : lines) {
    if (target.line < in_step) continue;  // read while visit waited
    const LineStart start = ReadingStart(text, target, in_step);
    if (start.line != in_step) tokenizer.SeekLine(start.offset, start.line);
    in_step = 0;
    while (tokenizer.HasMoreTokens()) {
      const std::string_view token = tokenizer.NextTokenView();
      const TokenKind kind = tokenizer.GetKind();
      const int line = tokenizer.GetLineNumber();
      // After a line's LF token the tokenizer holds the next line, untouched.
      if (!visit(token, kind, line) && kind == PBSC_NewLine && line >= target.line) {
        in_step = line + 1;
        break;
      }
    }
    if (in_step == 0) return;  // the text has ended
  }
}

}  // namespace detail

// For the passes that look for a few words only: visit(text, kind, line) is called on the
// tokens of the lines that hold one of words (see LinesHolding), each line's ending LF token
// included, with the texts, kinds and line numbers that a walk over all of code's tokens
// gives them (CR LF read as LF). The lines where reading begins earlier (ReadingStart) are
// visited too. visit returns true while it waits for more tokens; the tokens then go on, line
// after line, until it returns false on a line's LF token. The other lines are not read.
template <class Visit>
void WalkLinesHolding(std::string_view code, std::initializer_list<std::string_view> words, Visit visit) {
  // A word holds no CR: the text read with CR LF as LF holds it on the same lines.
  std::vector<LineStart> lines = LinesHolding(code, words);
  if (lines.empty()) return;
  std::string without_cr;
  std::string_view text = code;
  if (detail::ReadsCrLf(code, lines.front())) {
    without_cr = ReplaceString(code, "\r\n", "\n");
    text = without_cr;
    lines = LinesHolding(text, words);
  }
  detail::WalkLines(text, lines, visit);
}

}  // namespace tavlen
