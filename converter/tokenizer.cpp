#include "converter/tokenizer.h"

#include <array>
#include <cstdio>

#include "common/text.h"

namespace tavlen {

namespace {

// The character classes, one table lookup each: every token's characters are tested.
enum : unsigned char { kNameStart = 1, kNameChar = 2, kHexDigit = 4, kDigit = 8, kWhite = 16 };
constexpr std::array<unsigned char, 256> kClasses = [] {
  std::array<unsigned char, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    unsigned char k = 0;
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    bool digit = c >= '0' && c <= '9';
    if (letter || c == '_') k |= kNameStart | kNameChar;
    if (digit || c == '$') k |= kNameChar;
    if (digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) k |= kHexDigit;
    if (digit) k |= kDigit;
    if (c == ' ' || c == '\t') k |= kWhite;
    classes[static_cast<size_t>(c)] = k;
  }
  return classes;
}();
inline bool Is(char c, unsigned char k) { return (kClasses[static_cast<unsigned char>(c)] & k) != 0; }
inline bool IsNameStart(char c) { return Is(c, kNameStart); }
inline bool IsNameChar(char c) { return Is(c, kNameChar); }
inline bool IsHexDigit(char c) { return Is(c, kHexDigit); }
inline bool IsDigit(char c) { return Is(c, kDigit); }
inline bool IsDecimalChar(char c) { return IsDigit(c) || c == '.' || c == 'e' || c == 'E'; }
inline bool IsWhite(char c) { return Is(c, kWhite); }
// The text is the one character c.
inline bool IsText(std::string_view text, char c) { return text.size() == 1 && text[0] == c; }

constexpr std::string_view kLineEnd = "\n";

// text lower-cased by the ISO-8859-1 rule equals word, which is lower-case ASCII: only A to Z
// lower-case to ASCII letters, so an ASCII comparison that folds A to Z is the same test.
bool IsWord(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

// Previous texts after which "#" begins a constant or "*" a pointer.
bool InSharedList(std::string_view t) {
  static constexpr std::string_view words[] = {
      "to", "procedurereturn", "select", "case", "if", "elseif", "compilerselect", "while", "until", "with",
      "debug", "end", "and", "or", "xor", "not", "#", ",", "/", "+", "-", "%", "!", "~", "|", "&", "<<", ">>",
      "<", ">", "<=", ">=", "=", "<>", "(", "[", "{", ":"};
  for (std::string_view w : words)
    if (IsWord(t, w)) return true;
  return false;
}

// The list tests take the text as it stands and ignore the case of its letters.
bool InConstantList(std::string_view lower) {
  static constexpr std::string_view words[] = {"compilercase", "compilerif", "compilerelseif", "break",
                                               "includefile", "xincludefile", "includepath", "includebinary"};
  if (InSharedList(lower)) return true;
  for (std::string_view w : words)
    if (IsWord(lower, w)) return true;
  return false;
}

bool IsDeclarationWord(std::string_view t) {
  return IsWord(t, "protected") || IsWord(t, "define") || IsWord(t, "global") || IsWord(t, "shared") ||
         IsWord(t, "static");
}

bool InPointerList(std::string_view t) { return InSharedList(t) || IsDeclarationWord(t) || t == "@"; }

}  // namespace

std::unique_ptr<Tokenizer> NewTokenizer() { return std::make_unique<Tokenizer>(); }

void Tokenizer::ResetHistory() {
  PushTokenText(kLineEnd);
  SetKind(-1);
}

void Tokenizer::KeepHistoryOverTextChange() { history_.Own(history_); }

void Tokenizer::SetRest(std::string_view stripped) {
  if (stripped.empty()) {
    rest_begin_ = rest_end_ = 0;
    return;
  }
  rest_begin_ = static_cast<size_t>(stripped.data() - input_.text.data());
  rest_end_ = rest_begin_ + stripped.size();
}

void Tokenizer::SetText(std::string text) {
  KeepHistoryOverTextChange();
  input_.own = std::move(text);
  input_.text = input_.own;
  Restart();
}

void Tokenizer::SetTextView(std::string_view text) {
  KeepHistoryOverTextChange();
  input_.own.clear();
  input_.text = text;
  Restart();
}

void Tokenizer::Restart() {
  LineNumber = 1;
  next_line_offset_ = 0;
  ResetHistory();
  SetRest({});
  AtStart = 1;
  LineCount = static_cast<int>(CountString(input_.text, "\n")) + 1;
}

void Tokenizer::GotoLine(int line) {
  LineNumber = line;
  SetRest({});
  AtStart = 1;
  ResetHistory();
  // Find where line max(line, 1) begins; lines below 1 read as empty lines before it.
  size_t offset = 0;
  const std::string_view text = input_.text;
  for (int n = 1; n < line && offset <= text.size(); ++n) {
    size_t hit = text.find('\n', offset);
    offset = hit == std::string::npos ? text.size() + 1 : hit + 1;
  }
  next_line_offset_ = offset;
}

void Tokenizer::SeekLine(size_t offset, int line) {
  LineNumber = line;
  SetRest({});
  AtStart = 1;
  ResetHistory();
  next_line_offset_ = offset;
}

namespace {

// The whole file as bytes; false when it cannot be opened or read (a folder, for one).
bool ReadWholeFile(const std::string& path, std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, got);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

bool StartsWith(const std::string& bytes, std::string_view mark) {
  return bytes.size() >= mark.size() && std::string_view(bytes).substr(0, mark.size()) == mark;
}

// UTF-16 little-endian narrowed by code point: a character above 255 (a surrogate pair
// counting as one character) becomes "?"; a lone odd byte at the end is dropped.
std::string NarrowUtf16Le(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    unsigned unit = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
      unsigned low = static_cast<unsigned char>(bytes[i + 2]) | (static_cast<unsigned char>(bytes[i + 3]) << 8);
      if (low >= 0xDC00 && low <= 0xDFFF) i += 2;
    }
    out.push_back(unit > 255 ? '?' : static_cast<char>(unit));
  }
  return out;
}

}  // namespace

int Tokenizer::LoadFile(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return 0;
  KeepHistoryOverTextChange();
  LineNumber = 1;
  next_line_offset_ = 0;
  ResetHistory();
  SetRest({});
  AtStart = 1;
  using namespace std::string_view_literals;
  std::string text;
  // UTF-32 marks are tested before UTF-16's, whose little-endian mark begins the same way.
  if (StartsWith(bytes, "\xFF\xFE\0\0"sv) || StartsWith(bytes, "\0\0\xFE\xFF"sv) ||
      StartsWith(bytes, "\xFE\xFF"sv)) {
    return 0;
  } else if (StartsWith(bytes, "\xFF\xFE"sv)) {
    text = NarrowUtf16Le(std::string_view(bytes).substr(2));
  } else if (StartsWith(bytes, "\xEF\xBB\xBF"sv)) {
    text = NarrowUtf8(std::string_view(bytes).substr(3));
  } else {
    text = std::move(bytes);
  }
  // Lines end at CR LF, LF or CR; each line read is followed by one LF, and a line end at
  // the very end of the file opens no further line.
  std::string lines;
  lines.reserve(text.size() + 1);
  int count = 0;
  size_t i = 0;
  while (i < text.size()) {
    size_t e = i;
    while (e < text.size() && text[e] != '\n' && text[e] != '\r') ++e;
    lines.append(text, i, e - i);
    lines.push_back('\n');
    ++count;
    if (e < text.size() && text[e] == '\r' && e + 1 < text.size() && text[e + 1] == '\n') ++e;
    i = e + 1;
  }
  input_.own = std::move(lines);
  input_.text = input_.own;
  LineCount = count;
  return 1;
}


std::string_view Tokenizer::ReadLine() {
  const std::string_view text = input_.text;
  if (text.empty()) return {};
  int n = LineNumber++;
  if (n < 1 || next_line_offset_ > text.size()) return {};
  size_t end = text.find('\n', next_line_offset_);
  if (end == std::string::npos) end = text.size();
  std::string_view line = text.substr(next_line_offset_, end - next_line_offset_);
  next_line_offset_ = end + 1;
  return line;
}

std::string_view Tokenizer::TrimBlanks(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && IsWhite(text[b])) ++b;
  while (e > b && IsWhite(text[e - 1])) --e;
  return text.substr(b, e - b);
}

void Tokenizer::SetKind(TokenKind kind) {
  if (kind == -1) {
    CurrentKind = LastKind = PrevKind = PrevPrevKind = 0;
    return;
  }
  PrevPrevKind = PrevKind;
  PrevKind = CurrentKind;
  CurrentKind = kind;
  LastKind = kind;
}

void Tokenizer::PushTokenText(std::string_view text) {
  if (PrevText().empty()) PrevText() = kLineEnd;
  // The oldest entry becomes the newest: the newest so far is then the previous one, and the
  // previous one the third-newest.
  newest_ = newest_ == 2 ? 0 : newest_ + 1;
  LastText() = text;
}

std::string Tokenizer::NextToken() { return std::string(NextTokenView()); }

std::string_view Tokenizer::NextTokenView() {
  if (!HasMoreTokens()) return {};
  if (rest_end_ == rest_begin_) {
    SetKind(PBSC_NewLine);
    PushTokenText(kLineEnd);
    SetRest(TrimBlanks(ReadLine()));
    if (AtStart == 0 || rest_end_ == rest_begin_) return kLineEnd;
    AtStart = 0;
  }
  std::string_view rest = Rest();
  size_t n = ScanToken(rest);
  // The rest of a line ends where the line's trim left it; only its start moves on.
  size_t next = n;
  while (next < rest.size() && IsWhite(rest[next])) ++next;
  SetRest(rest.substr(next));
  // A token begins on a non-blank; only its end may need trimming.
  while (n > 0 && IsWhite(rest[n - 1])) --n;
  return rest.substr(0, n);
}


int Tokenizer::Release() {
  KeepHistoryOverTextChange();
  input_.own.clear();
  input_.text = {};
  SetRest({});
  return 0;
}

size_t Tokenizer::ScanToken(std::string_view rest) {
  if (rest[0] == ';') {
    PushTokenText(rest);
    SetKind(PBSC_Comment);
    return rest.size();
  }
  // Each scanner takes only tokens that begin with characters of its own, so the first
  // character tells which one may take the token.
  const char c = rest[0];
  size_t n = 0;
  if (IsNameStart(c) || c == '#' || c == '*') n = ScanIdentifier(rest);
  else if (c == '"' || c == '\'') n = ScanQuotedLiteral(rest);
  else if (IsDigit(c) || c == '$' || c == '%') n = ScanNumber(rest);
  else if (c == '<' || c == '>') n = ScanTwoCharOperator(rest);
  if (n != 0) {
    PushTokenText(rest.substr(0, n));
    return n;
  }
  PushTokenText(rest.substr(0, 1));
  SetKind(PBSC_Other);
  return 1;
}

size_t Tokenizer::ScanIdentifier(std::string_view rest) {
  char c = rest[0];
  size_t i = 0;
  if (IsNameStart(c)) {
    // ".p-ascii" and the like: a pseudotype after a dot is one name.
    i = (c == 'p' || c == 'P') && rest.size() >= 2 && rest[1] == '-' && IsText(LastText(), '.') ? 2 : 1;
    while (i < rest.size() && IsNameChar(rest[i])) ++i;
    SetKind(PBSC_Identifier);
    return i;
  }
  if (c != '#' && c != '*') return 0;
  // A constant's "#" or a pointer's "*" where an operand may stand.
  bool lastIsWordOrOp = LastKind == PBSC_Other || LastKind == PBSC_Identifier;
  bool afterStarOperator = IsText(LastText(), '*') && LastKind == PBSC_Other;
  std::string_view last = LastText();
  bool prefix;
  if (c == '#') {
    prefix = (lastIsWordOrOp && (InConstantList(last) || afterStarOperator)) || LastKind == PBSC_NewLine;
  } else {
    prefix = (lastIsWordOrOp && (InPointerList(last) || afterStarOperator)) || LastKind == PBSC_NewLine ||
             (PrevPrevKind == PBSC_Identifier && IsDeclarationWord(PrevPrevText()));
  }
  if (!prefix) return 0;
  i = 1;
  while (i < rest.size() && IsWhite(rest[i])) ++i;
  if (i >= rest.size() || !IsNameStart(rest[i])) return 0;
  ++i;
  while (i < rest.size() && IsNameChar(rest[i])) ++i;
  SetKind(PBSC_Identifier);
  return i;
}

size_t Tokenizer::ScanQuotedLiteral(std::string_view rest) {
  char quote = rest[0];
  if (quote != '"' && quote != '\'') return 0;
  size_t close = rest.find(quote, 1);
  if (close == std::string_view::npos) {
    SetKind(PBSC_String);
    return rest.size();
  }
  SetKind(quote == '"' ? PBSC_String : PBSC_Number);
  return close + 1;
}

size_t Tokenizer::ScanNumber(std::string_view rest) {
  size_t i = 0;
  bool digitSeen = false;
  bool hex = false;
  // White space belongs to the number only directly after a "$" or "%" prefix, that is while
  // everything taken so far, stripped, is the prefix alone.
  bool onlyPrefix = false;
  if (rest[0] == '$') {
    hex = true;
    onlyPrefix = true;
    i = 1;
  } else if (rest[0] == '%') {
    if (LastKind == PBSC_Identifier || LastKind == PBSC_Number || IsText(LastText(), ')') ||
        IsText(LastText(), ']'))
      return 0;
    onlyPrefix = true;
    i = 1;
  }
  if (hex) {
    for (; i < rest.size(); ++i) {
      char ch = rest[i];
      if (IsHexDigit(ch)) {
        digitSeen = true;
        onlyPrefix = false;
      } else if (IsWhite(ch) && onlyPrefix) {
        continue;
      } else {
        if (!digitSeen) return 0;
        break;
      }
    }
  } else {
    char last = 0;  // the last decimal character taken; a sign leaves it unchanged
    for (; i < rest.size(); ++i) {
      char ch = rest[i];
      if (IsDecimalChar(ch)) {
        if (!digitSeen && (ch == '.' || ch == 'e' || ch == 'E')) return 0;
        if ((ch == 'e' || ch == 'E') && !(IsDigit(last) || last == '.')) break;
        last = ch;
        digitSeen = true;
        onlyPrefix = false;
      } else if (ch == '+' || ch == '-') {
        if (!digitSeen) return 0;
        if (last == 'e' || last == 'E') continue;
        break;
      } else if (IsWhite(ch) && onlyPrefix) {
        continue;
      } else {
        if (!digitSeen) return 0;
        break;
      }
    }
  }
  SetKind(PBSC_Number);
  return i;
}

size_t Tokenizer::ScanTwoCharOperator(std::string_view rest) {
  if (rest.size() >= 2 && (rest[0] == '<' || rest[0] == '>') && (rest[1] == '<' || rest[1] == '>' || rest[1] == '=')) {
    SetKind(PBSC_Other);
    return 2;
  }
  return 0;
}

}  // namespace tavlen
