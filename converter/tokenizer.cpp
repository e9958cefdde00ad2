#include "converter/tokenizer.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TAVLEN_TOKENIZER_SSE2 1
#endif

#include "common/text.h"

namespace tavlen {

namespace {

// The character classes, one table lookup each: every token's characters are tested.
// kSingle: a character that is a token of its own wherever it stands after a blank.
enum : unsigned char { kNameStart = 1, kNameChar = 2, kHexDigit = 4, kDigit = 8, kWhite = 16, kSingle = 32 };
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
    if (!letter && !digit && c != '_' && c != '$' && c != ';' && c != '#' && c != '*' && c != '"' && c != '\'' &&
        c != '%' && c != '<' && c != '>' && c != ' ' && c != '\t')
      k |= kSingle;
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

// Where the first LF at or after from (at most size) lies in text[0, size), size when there
// is none. Most lines are short: their end is looked for 32 bytes at a time in place, a long
// line's by memchr.
size_t FindLineEnd(const char* text, size_t from, size_t size) {
#ifdef TAVLEN_TOKENIZER_SSE2
  const __m128i lf = _mm_set1_epi8('\n');
  const size_t limit = size - from > 128 ? from + 128 : size;
  for (; limit - from >= 32; from += 32) {
    const __m128i a = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from)), lf);
    const __m128i b = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from + 16)), lf);
    const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(a)) | (static_cast<unsigned>(_mm_movemask_epi8(b)) << 16);
    if (hits != 0) return from + static_cast<size_t>(std::countr_zero(hits));
  }
  if (limit - from >= 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
    const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lf)));
    if (hits != 0) return from + static_cast<size_t>(std::countr_zero(hits));
    from += 16;
  }
#endif
  const void* hit = std::memchr(text + from, '\n', size - from);
  return hit ? static_cast<size_t>(static_cast<const char*>(hit) - text) : size;
}

#ifdef TAVLEN_TOKENIZER_SSE2
// Bit i tells whether byte i of the 16 in chunk is a name character: a letter A to Z in
// either case, a digit, "_" or "$". ORed with 20, only the bytes 41-5A and 61-7A become a to
// z; a range is tested by moving its first byte to -128, below which no signed byte lies, so
// that the range's bytes and only they are below a bound.
inline unsigned NameCharBits(__m128i chunk) {
  const __m128i lower = _mm_or_si128(chunk, _mm_set1_epi8(0x20));
  const __m128i letter = _mm_cmplt_epi8(_mm_add_epi8(lower, _mm_set1_epi8(static_cast<char>(0x80 - 'a'))),
                                        _mm_set1_epi8(static_cast<char>(-128 + 26)));
  const __m128i digit = _mm_cmplt_epi8(_mm_add_epi8(chunk, _mm_set1_epi8(static_cast<char>(0x80 - '0'))),
                                       _mm_set1_epi8(static_cast<char>(-128 + 10)));
  const __m128i mark = _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('_')), _mm_cmpeq_epi8(chunk, _mm_set1_epi8('$')));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letter, digit), mark)));
}
#endif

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

// Previous texts after which "#" begins a constant or "*" a pointer: the one-character ones,
// then the longer ones, looked up by their length.
bool InSharedList(std::string_view t) {
  static constexpr char chars[] = "#,/+-%!~|&<>=([{:";
  switch (t.size()) {
    case 1:
      return std::memchr(chars, t[0], sizeof chars - 1) != nullptr;
    case 2:
      return IsWord(t, "to") || IsWord(t, "if") || IsWord(t, "or") || IsWord(t, "<<") || IsWord(t, ">>") ||
             IsWord(t, "<=") || IsWord(t, ">=") || IsWord(t, "<>");
    case 3:
      return IsWord(t, "end") || IsWord(t, "and") || IsWord(t, "xor") || IsWord(t, "not");
    case 4:
      return IsWord(t, "case") || IsWord(t, "with");
    case 5:
      return IsWord(t, "while") || IsWord(t, "until") || IsWord(t, "debug");
    case 6:
      return IsWord(t, "select") || IsWord(t, "elseif");
    case 14:
      return IsWord(t, "compilerselect");
    case 15:
      return IsWord(t, "procedurereturn");
    default:
      return false;
  }
}

// The list tests take the text as it stands and ignore the case of its letters.
bool InConstantList(std::string_view lower) {
  if (InSharedList(lower)) return true;
  switch (lower.size()) {
    case 5:
      return IsWord(lower, "break");
    case 10:
      return IsWord(lower, "compilerif");
    case 11:
      return IsWord(lower, "includefile") || IsWord(lower, "includepath");
    case 12:
      return IsWord(lower, "compilercase") || IsWord(lower, "xincludefile");
    case 13:
      return IsWord(lower, "includebinary");
    case 14:
      return IsWord(lower, "compilerelseif");
    default:
      return false;
  }
}

bool IsDeclarationWord(std::string_view t) {
  // Their first letters, lower-cased, are p, d, g and s.
  if (t.empty()) return false;
  const char first = static_cast<char>(t[0] | 0x20);
  if (first != 'p' && first != 'd' && first != 'g' && first != 's') return false;
  return IsWord(t, "protected") || IsWord(t, "define") || IsWord(t, "global") || IsWord(t, "shared") ||
         IsWord(t, "static");
}

// The characters of word as the low bytes of a little-endian number.
template <size_t N>
constexpr uint64_t Packed(const char (&word)[N]) {
  uint64_t v = 0;
  for (size_t i = N - 1; i-- > 0;) v = (v << 8) | static_cast<unsigned char>(word[i]);
  return v;
}

// The name [name, name + n) is a declaration word, as IsDeclarationWord tells: the words are
// lower-case letters, and a byte ORed with 0x20 equals one only where it is that letter in
// either case.
inline bool IsDeclarationName(const char* name, size_t n) {
  if constexpr (std::endian::native != std::endian::little) {
    return n >= 6 && n <= 9 && IsDeclarationWord(std::string_view(name, n));
  }
  auto folded = [name](size_t size) {
    uint64_t v = 0;
    std::memcpy(&v, name, size);
    return v | (0x2020202020202020ull >> (64 - 8 * size));
  };
  if (n == 6) {
    const uint64_t v = folded(6);
    return v == Packed("define") || v == Packed("global") || v == Packed("shared") || v == Packed("static");
  }
  return n == 9 && folded(8) == Packed("protecte") && (name[8] | 0x20) == 'd';
}

bool InPointerList(std::string_view t) { return InSharedList(t) || IsDeclarationWord(t) || t == "@"; }

}  // namespace

std::unique_ptr<Tokenizer> NewTokenizer() { return std::make_unique<Tokenizer>(); }

void Tokenizer::ResetHistory() {
  history_.text = kLineEnd;
  LastKind = 0;
  declarations_ = 0;
}

void Tokenizer::KeepHistoryOverTextChange() { history_.Own(history_); }

void Tokenizer::ClearRest() { rest_begin_ = rest_end_ = 0; }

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
  ClearRest();
  AtStart = 1;
  last_line_offset_ = input_.text.size();
  SetTokenLine();
}

void Tokenizer::GotoLine(int line) {
  LineNumber = line;
  ClearRest();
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
  SetTokenLine();
}

void Tokenizer::SeekLine(size_t offset, int line) {
  LineNumber = line;
  ClearRest();
  AtStart = 1;
  ResetHistory();
  next_line_offset_ = offset;
  SetTokenLine();
}

namespace {

// The whole file as bytes; false when it cannot be opened or read, or is no plain file (a
// folder, or a pipe that would wait for a writer).
bool ReadWholeFile(const std::string& path, std::string& bytes) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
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
  ClearRest();
  AtStart = 1;
  SetTokenLine();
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
  last_line_offset_ = count == 0 ? 0 : input_.own.size() - 1;
  return 1;
}


// The next line, stripped, becomes the rest: an empty one leaves it empty.
inline void Tokenizer::ReadLine() {
  rest_begin_ = rest_end_ = 0;
  const int n = LineNumber++;
  const std::string_view text = input_.text;
  if (n < 1 || next_line_offset_ > text.size()) return;
  const char* const base = text.data();
  size_t begin = next_line_offset_;
  size_t end = FindLineEnd(base, begin, text.size());
  next_line_offset_ = end + 1;
  while (begin < end && IsWhite(base[begin])) ++begin;
  while (end > begin && IsWhite(base[end - 1])) --end;
  if (begin < end) {
    rest_begin_ = begin;
    rest_end_ = end;
  }
}

std::string Tokenizer::NextToken() { return std::string(NextTokenView()); }

std::string_view Tokenizer::NextTokenView() {
  if (rest_end_ == rest_begin_) [[unlikely]] return NextLineToken();
  const char* const base = input_.text.data();
  const char* const rest = base + rest_begin_;
  const char* const end = base + rest_end_;
  const unsigned char classes = kClasses[static_cast<unsigned char>(rest[0])];
  const char* stop = rest + 1;
  // Names come first: most tokens are one.
  if (classes & kNameStart) {
    // Where the 16 bytes at the name's start lie in the text, its end is found among them at
    // once, with no branch per character to guess. A name ends at the end of the rest at the
    // latest: the rest is followed in the text by a blank or an LF, unless it ends the text.
#ifdef TAVLEN_TOKENIZER_SSE2
    if (input_.text.size() - rest_begin_ >= 16) {
      const unsigned others = ~NameCharBits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rest))) & 0xFFFEu;
      stop = rest + std::countr_zero(others | 0x10000u);
      if (others == 0) [[unlikely]]
        while (stop < end && IsNameChar(*stop)) ++stop;
    } else
#endif
    if (rest_end_ < input_.text.size()) {
      while (IsNameChar(*stop)) ++stop;
    } else {
      while (stop < end && IsNameChar(*stop)) ++stop;
    }
    // ".p-ascii" and the like: a pseudotype after a dot is one name.
    // The rare "-" is tested first: whether the name is one letter is hard to guess.
    if (stop < end && *stop == '-' && stop == rest + 1 && (rest[0] | 0x20) == 'p' && IsText(LastText(), '.')) {
      ++stop;
      while (stop < end && IsNameChar(*stop)) ++stop;
    }
    const size_t n = static_cast<size_t>(stop - rest);
    Push(PBSC_Identifier, std::string_view(rest, n), IsDeclarationName(rest, n));
  } else if (classes & kSingle) {
    Push(PBSC_Other, std::string_view(rest, 1), false);
  } else if (classes & kDigit) {
    // Digits alone, as most numbers are, are a number here; with a decimal point or an
    // exponent after them, ScanNumber takes it.
    while (stop < end && IsDigit(*stop)) ++stop;
    if (stop != end && (*stop == '.' || (*stop | 0x20) == 'e')) return ScanOtherToken();
    Push(PBSC_Number, std::string_view(rest, static_cast<size_t>(stop - rest)), false);
  } else if (rest[0] == ';') {  // a comment: the rest of the line
    stop = end;
    Push(PBSC_Comment, std::string_view(rest, static_cast<size_t>(stop - rest)), false);
  } else {
    return ScanOtherToken();
  }
  return TakeToken(rest, stop);
}

// A token when the current line has none left: the NewLine token, or at the start of the
// text the first line's first token.
[[gnu::noinline]] std::string_view Tokenizer::NextLineToken() {
  // HasMoreTokens where the rest is empty.
  if (input_.text.empty() || (LineNumber >= 1 && next_line_offset_ > last_line_offset_)) return {};
  Push(PBSC_NewLine, kLineEnd, false);
  ReadLine();
  if (AtStart == 0 || rest_end_ == rest_begin_) {
    SetTokenLine();
    return kLineEnd;
  }
  AtStart = 0;
  return NextTokenView();
}

// The token [rest, stop) of the rest, a name's or an operator's, as NextTokenView takes it.
std::string_view Tokenizer::ScanOtherToken() {
  const char* const rest = input_.text.data() + rest_begin_;
  TokenKind kind;
  const size_t n = ScanOther(rest, rest_end_ - rest_begin_, kind);
  Push(kind, std::string_view(rest, n), false);
  return TakeToken(rest, rest + n);
}

// The token [rest, stop) leaves the rest of the line.
inline std::string_view Tokenizer::TakeToken(const char* rest, const char* stop) {
  // The rest of a line ends where the line's trim left it, on a non-blank; only its start
  // moves on.
  const char* const base = input_.text.data();
  if (stop == base + rest_end_) {
    rest_begin_ = rest_end_ = 0;
  } else {
    // Mostly one blank or none follows a token: the first is stepped over without a branch
    // to guess, so that the loop mostly ends at once.
    const char* next = stop + IsWhite(*stop);
    while (IsWhite(*next)) ++next;
    rest_begin_ = static_cast<size_t>(next - base);
  }
  // A token begins and ends on a non-blank: blanks and tabs are taken only inside a number,
  // after its prefix and before its digits, and the rest of a line ends on a non-blank.
  return std::string_view(rest, static_cast<size_t>(stop - rest));
}

// A token that is no name: each scanner takes only tokens that begin with characters of its
// own, so the first character tells which one may take the token; what none takes is the
// first character alone.
inline size_t Tokenizer::ScanOther(const char* rest, size_t size, TokenKind& kind) {
  const char c = rest[0];
  size_t n = 0;
  switch (c) {
    case ';':
      kind = PBSC_Comment;
      return size;
    case '#':
    case '*':
      n = ScanPrefixedName(rest, size);
      kind = PBSC_Identifier;
      break;
    case '"':
    case '\'': {
      const void* close = size > 1 ? std::memchr(rest + 1, c, size - 1) : nullptr;
      if (!close) {
        kind = PBSC_String;
        return size;
      }
      kind = c == '"' ? PBSC_String : PBSC_Number;
      return static_cast<size_t>(static_cast<const char*>(close) - rest) + 1;
    }
    case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
    case '$':
    case '%':
      n = ScanNumber(rest, size);
      kind = PBSC_Number;
      break;
    case '<':
    case '>':
      if (size >= 2 && (rest[1] == '<' || rest[1] == '>' || rest[1] == '=')) {
        kind = PBSC_Other;
        return 2;
      }
      break;
    default:
      break;
  }
  if (n != 0) return n;
  kind = PBSC_Other;
  return 1;
}

// A constant's "#" or a pointer's "*" where an operand may stand, with the name after it;
// 0 when it is none.
size_t Tokenizer::ScanPrefixedName(const char* rest, size_t size) const {
  const char c = rest[0];
  bool lastIsWordOrOp = LastKind == PBSC_Other || LastKind == PBSC_Identifier;
  bool afterStarOperator = IsText(LastText(), '*') && LastKind == PBSC_Other;
  std::string_view last = LastText();
  bool prefix;
  // The cheap tests first.
  if (c == '#') {
    prefix = LastKind == PBSC_NewLine || (lastIsWordOrOp && (afterStarOperator || InConstantList(last)));
  } else {
    prefix = LastKind == PBSC_NewLine || (declarations_ & 4u) != 0 ||
             (lastIsWordOrOp && (afterStarOperator || InPointerList(last)));
  }
  if (!prefix) return 0;
  size_t i = 1;
  while (i < size && IsWhite(rest[i])) ++i;
  if (i >= size || !IsNameStart(rest[i])) return 0;
  ++i;
  while (i < size && IsNameChar(rest[i])) ++i;
  return i;
}

int Tokenizer::Release() {
  KeepHistoryOverTextChange();
  input_.own.clear();
  input_.text = {};
  ClearRest();
  return 0;
}

// A number's length; 0 when rest begins with none.
size_t Tokenizer::ScanNumber(const char* rest, size_t size) const {
  size_t i = 0;
  // Digits alone, as most numbers are: what follows them ends the number unless it is a
  // decimal point or an exponent.
  if (IsDigit(rest[0])) {
    do ++i;
    while (i < size && IsDigit(rest[i]));
    if (i == size || (rest[i] != '.' && rest[i] != 'e' && rest[i] != 'E')) return i;
    i = 0;
  }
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
    // After a value it is the modulo operator; after a keyword that an expression follows
    // («Debug %1010», «Case %10», «To %11») a binary number begins, as "#" and "*" begin a
    // constant and a pointer there.
    if ((LastKind == PBSC_Identifier && !InSharedList(LastText())) || LastKind == PBSC_Number ||
        IsText(LastText(), ')') || IsText(LastText(), ']'))
      return 0;
    onlyPrefix = true;
    i = 1;
  }
  if (hex) {
    for (; i < size; ++i) {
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
    for (; i < size; ++i) {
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
  return i;
}

}  // namespace tavlen
