// The converter's only lexer: splits a text whose lines end in LF into PureBasic tokens,
// one per call, with each token's kind and line number.
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace tavlen {

using TokenKind = int;
constexpr TokenKind PBSC_Other = 0;
constexpr TokenKind PBSC_Identifier = 1;
constexpr TokenKind PBSC_Number = 2;
constexpr TokenKind PBSC_String = 3;
constexpr TokenKind PBSC_Comment = 4;
constexpr TokenKind PBSC_NewLine = 5;

class Tokenizer {
 public:
  // The operations, in the order of the object's table.
  int LoadFile(const std::string& path);        // 1 when the file was read, else 0
  void SetText(std::string text);
  // As SetText, but the tokenizer reads text where it is, without a copy: text must stay
  // unchanged while the tokenizer reads it.
  void SetTextView(std::string_view text);
  void GotoLine(int line);
  // As GotoLine(line) where offset is known to be where that line begins in the text.
  void SeekLine(size_t offset, int line);
  int HasMoreTokens() const {                   // 1 while a token can be had
    // The rest of a line is empty whenever the text is.
    return rest_end_ > rest_begin_ ||
                   (!input_.text.empty() && (LineNumber < 1 || next_line_offset_ <= last_line_offset_))
               ? 1
               : 0;
  }
  std::string NextToken();                      // "" when none is left
  // NextToken without a copy: the view stays valid until the text is replaced or released.
  std::string_view NextTokenView();
  // Line of the token just returned: a token other than a NewLine lies on the line read last.
  int GetLineNumber() const { return LastKind == PBSC_NewLine ? token_line_ : LineNumber - 1; }
  TokenKind GetKind() const { return LastKind; }  // kind of the token just returned
  int Release();                                // empties the text; gives 0

 private:
  void ReadLine();
  std::string_view NextLineToken();
  std::string_view ScanOtherToken();
  std::string_view TakeToken(const char* rest, const char* stop);
  void ClearRest();
  // GetLineNumber's answer from the state after an operation: a NewLine token, read once the
  // text has begun, ends the line before the one just read.
  void SetTokenLine() { token_line_ = AtStart == 0 && LastKind == PBSC_NewLine ? LineNumber - 2 : LineNumber - 1; }
  void ResetHistory();
  void Restart();  // reading starts again at line 1 of the text
  void KeepHistoryOverTextChange();
  // The history after a token of kind and text; declaration tells that it is a declaration
  // word (an identifier).
  void Push(TokenKind kind, std::string_view text, bool declaration) {
    LastKind = kind;
    history_.text = text;
    declarations_ = (declarations_ << 1) | (declaration ? 1u : 0u);
  }
  size_t ScanOther(const char* rest, size_t size, TokenKind& kind);
  size_t ScanPrefixedName(const char* rest, size_t size) const;
  size_t ScanNumber(const char* rest, size_t size) const;

  // The text being split: one of the tokenizer's own or, after SetTextView, the caller's. A
  // copied tokenizer reads its own copy of an own text.
  struct Source {
    std::string own;
    std::string_view text;
    Source() = default;
    Source(const Source& other) { *this = other; }
    Source& operator=(const Source& other) {
      if (this != &other) {
        own = other.own;
        text = other.IsOwn() ? std::string_view(own) : other.text;
      }
      return *this;
    }
    bool IsOwn() const { return !own.empty() && text.data() == own.data(); }
  };
  Source input_;
  int LineNumber = 0;
  // Lines are read while the one to read begins at an offset up to this one: the text's size,
  // or one less for a loaded file, whose final LF opens no further line.
  size_t last_line_offset_ = 0;
  // CurrentLine: the part of the current line not yet split, always stripped; kept as a range
  // of the text so that a copied tokenizer never points into another one's text.
  size_t rest_begin_ = 0;
  size_t rest_end_ = 0;
  int AtStart = 0;
  // The history: the newest token's kind and text, and which of the three newest tokens are
  // declaration words (bit 0 for the newest; higher bits are older tokens' and never read),
  // the one a "*" may follow at a distance.
  TokenKind LastKind = 0;
  unsigned declarations_ = 0;
  // The text is a view into the text or a constant; before the text is replaced, and in a copy
  // of the tokenizer, it becomes a text of its own, so it never reads a text that is gone.
  struct History {
    std::string_view text;
    std::string kept;
    History() = default;
    History(const History& other) { Own(other); }
    History& operator=(const History& other) {
      if (this != &other) Own(other);
      return *this;
    }
    void Own(const History& from) {
      std::string copy(from.text);  // from.text may view kept
      kept = std::move(copy);
      text = kept;
    }
  };
  History history_;
  std::string_view LastText() const { return history_.text; }
  size_t next_line_offset_ = 0;  // where line max(LineNumber, 1) begins in the text
  int token_line_ = -1;
};

// A new tokenizer with no text (HasMoreTokens gives 0); std::bad_alloc when memory is exhausted.
std::unique_ptr<Tokenizer> NewTokenizer();

}  // namespace tavlen
