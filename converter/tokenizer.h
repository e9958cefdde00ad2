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
    return !input_.text.empty() && (LineNumber <= LineCount || rest_end_ > rest_begin_) ? 1 : 0;
  }
  std::string NextToken();                      // "" when none is left
  // NextToken without a copy: the view stays valid until the text is replaced or released.
  std::string_view NextTokenView();
  int GetLineNumber() const {                   // line of the token just returned
    std::string_view last = LastText();
    return AtStart == 0 && last.size() == 1 && last[0] == '\n' ? LineNumber - 2 : LineNumber - 1;
  }
  TokenKind GetKind() const { return CurrentKind; }  // kind of the token just returned
  int Release();                                // empties the text; gives 0

 private:
  std::string_view ReadLine();
  std::string_view Rest() const { return input_.text.substr(rest_begin_, rest_end_ - rest_begin_); }
  void SetRest(std::string_view stripped);  // stripped must lie inside the text (or be empty)
  static std::string_view TrimBlanks(std::string_view text);
  void SetKind(TokenKind kind);
  void PushTokenText(std::string_view text);
  void ResetHistory();
  void Restart();  // reading starts again at line 1 of the text
  void KeepHistoryOverTextChange();
  size_t ScanToken(std::string_view rest);
  size_t ScanIdentifier(std::string_view rest);
  size_t ScanQuotedLiteral(std::string_view rest);
  size_t ScanNumber(std::string_view rest);
  size_t ScanTwoCharOperator(std::string_view rest);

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
  int LineCount = 0;
  // CurrentLine: the part of the current line not yet split, always stripped; kept as a range
  // of the text so that a copied tokenizer never points into another one's text.
  size_t rest_begin_ = 0;
  size_t rest_end_ = 0;
  int AtStart = 0;
  TokenKind CurrentKind = 0;
  TokenKind LastKind = 0;
  TokenKind PrevKind = 0;
  TokenKind PrevPrevKind = 0;
  // LastText, PrevText and PrevPrevText: the texts of the three newest history entries, kept
  // in a ring so that a new entry costs one assignment and no moves. Each is a view into
  // the text or a constant; before the text is replaced, and in a copy of the tokenizer,
  // the entries become texts of their own, so no entry ever reads a text that is gone.
  struct History {
    std::string_view text[3];
    std::string kept[3];
    History() = default;
    History(const History& other) { Own(other); }
    History& operator=(const History& other) {
      if (this != &other) Own(other);
      return *this;
    }
    void Own(const History& from) {
      for (int i = 0; i < 3; ++i) {
        kept[i].assign(from.text[i]);
        text[i] = kept[i];
      }
    }
  };
  History history_;
  unsigned newest_ = 0;
  std::string_view& LastText() { return history_.text[newest_]; }
  std::string_view LastText() const { return history_.text[newest_]; }
  std::string_view& PrevText() { return history_.text[newest_ == 0 ? 2 : newest_ - 1]; }
  std::string_view PrevPrevText() const { return history_.text[newest_ == 2 ? 0 : newest_ + 1]; }
  size_t next_line_offset_ = 0;  // where line max(LineNumber, 1) begins in the text
};

// A new tokenizer with no text (HasMoreTokens gives 0); std::bad_alloc when memory is exhausted.
std::unique_ptr<Tokenizer> NewTokenizer();

}  // namespace tavlen
