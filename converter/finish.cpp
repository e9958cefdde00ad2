#include "converter/finish.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>

#include "common/text.h"
#include "converter/textpasses.h"
#include "converter/directives.h"
#include "converter/textscan.h"
#include "converter/tokenizer.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace tavlen {
namespace {

// The comment lines of the IDE's option block and form designer, as the join writes them.
constexpr std::string_view kIdeLines[] = {
    "/ / ; IDE Options =",
    "/ / ; CursorPosition =",
    "/ / ; Folding =",
    "/ / ; FirstLine =",
    "/ / ; EnableXP",
    "/ / ; Form Designer for Purebasic",
    "/ / ; Warning: this file uses a strict syntax",
};

// The operators that the blank-separated join split, glued again in this order.
constexpr std::pair<std::string_view, std::string_view> kFixUps[] = {
    {"/ /", "//"},   {"= = =", "==="}, {"! =", "!="}, {"+ =", "+="},
    {"- =", "-="},   {"= =", "=="},    {"| |", "||"}, {"& &", "&&"},
    {"$ ", "$"},     {"cCommonTVL_", "cCommon.TVL_"}, {"var var", "var"},
};

}  // namespace

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool IsDigitChar(std::string_view text) { return !text.empty() && text[0] >= '0' && text[0] <= '9'; }

bool IsNumeric(std::string_view text) {
  if (text.empty()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (!IsDigitChar(text.substr(i, 1))) return false;
  return true;
}

namespace {

// Every what in text replaced with with, which is not longer, left to right as
// ReplaceString does, written over text itself: what is still to be read lies after where
// the next byte goes. False when text holds no what.
bool ReplaceShorter(std::string& text, std::string_view what, std::string_view with) {
  size_t hit = text.find(what);
  if (hit == std::string::npos) return false;
  char* const data = text.data();
  size_t to = hit, from = hit;
  for (; hit != std::string::npos; hit = text.find(what, from)) {
    if (to != from) scan::MoveBytes(data + to, data + from, hit - from);
    to += hit - from;
    for (char c : with) data[to++] = c;
    from = hit + what.size();
  }
  scan::MoveBytes(data + to, data + from, text.size() - from);
  text.resize(to + text.size() - from);
  return true;
}

// The named entities after the first two rows, replaced in one walk. That is the same as
// replacing them row by row: their names are letters and digits and they decode to none of
// "&", ";", a letter or a digit, so no replacement makes or breaks an occurrence of another.
// Each is shorter than its name, so text is written over itself.
void DecodeLaterRows(std::string& text) {
  size_t amp = text.find('&');
  if (amp == std::string::npos) return;
  // The shortest and longest of those names: a "&" to ";" of another length is none of them.
  static const std::pair<size_t, size_t> lengths = [] {
    std::pair<size_t, size_t> range{std::string_view::npos, 0};
    for (size_t k = 2; k < HtmlEntities.size(); ++k) {
      range.first = std::min(range.first, HtmlEntities[k].entity.size());
      range.second = std::max(range.second, HtmlEntities[k].entity.size());
    }
    return range;
  }();
  char* const data = text.data();
  size_t copied = 0, to = 0;
  bool changed = false;
  // One search for the next ";" serves every "&" before it, so that a line of many "&" is
  // read once rather than once for each of them.
  size_t semicolon = 0;
  for (; amp != std::string::npos; amp = text.find('&', amp + 1)) {
    if (semicolon <= amp) semicolon = text.find(';', amp + 1);
    if (semicolon == std::string::npos) break;
    const size_t length = semicolon - amp + 1;
    if (length < lengths.first || length > lengths.second) continue;
    const std::string_view entity(data + amp, length);
    for (size_t k = 2; k < HtmlEntities.size(); ++k) {
      const std::string_view name = HtmlEntities[k].entity;
      if (name.size() != length || name[1] != entity[1] || name != entity) continue;
      std::memmove(data + to, data + copied, amp - copied);
      to += amp - copied;
      data[to++] = static_cast<char>(HtmlEntities[k].code);
      copied = semicolon + 1;
      amp = semicolon;
      changed = true;
      break;
    }
  }
  if (!changed) return;
  std::memmove(data + to, data + copied, text.size() - copied);
  text.resize(to + text.size() - copied);
}

// True when some "&" of text has a ";" 3 to 7 characters after it, as every row of
// HtmlEntities has: without one no row is in text, nor does any bring one.
bool MayHoldEntity(std::string_view text) {
  for (size_t amp = text.find('&'); amp != std::string_view::npos; amp = text.find('&', amp + 1))
    for (size_t at = amp + 3; at <= amp + 7 && at < text.size(); ++at)
      if (text[at] == ';') return true;
  return false;
}

// The rows of HtmlEntities in table order, each on the result of the ones before.
void DecodeEntityRows(std::string& text) {
  if (!MayHoldEntity(text)) return;
  // "&amp;" may make a new "&" that the later rows (not "&quot;") then decode.
  for (size_t k = 0; k < 2; ++k) {
    const char code = static_cast<char>(HtmlEntities[k].code);
    ReplaceShorter(text, HtmlEntities[k].entity, std::string_view(&code, 1));
  }
  DecodeLaterRows(text);
}

// The first numeric reference "&#digits;" of text decoded wherever it occurs.
void DecodeNumericReference(std::string& out) {
  size_t p = out.find("&#");
  if (p == std::string::npos) return;
  size_t q = out.find(';', p + 2);
  if (q == std::string::npos) return;
  std::string digits = out.substr(p + 2, q - p - 2);
  if (!IsNumeric(digits)) return;
  unsigned code = 0;  // modulo 256 digit by digit, so no number of digits overflows
  for (char c : digits) code = (code * 10 + static_cast<unsigned>(c - '0')) % 256;
  out = ReplaceString(out, "&#" + digits + ";", code ? std::string(1, static_cast<char>(code)) : std::string());
}

// The rows of kFixUps that may occur where the blank at position i (not the first) of line
// stands, bit k for row k: all but "cCommonTVL_" hold a blank between two characters.
unsigned FixUpsAtBlank(std::string_view line, size_t i) {
  const char after = i + 1 < line.size() ? line[i + 1] : '\0';
  switch (line[i - 1]) {
    case '/': return after == '/' ? 1u << 0 : 0;
    case '=':  // "= = =" only where this is its first blank
      if (after != '=') return 0;
      return i + 3 < line.size() && line[i + 2] == ' ' && line[i + 3] == '=' ? 1u << 1 | 1u << 5 : 1u << 5;
    case '!': return after == '=' ? 1u << 2 : 0;
    case '+': return after == '=' ? 1u << 3 : 0;
    case '-': return after == '=' ? 1u << 4 : 0;
    case '|': return after == '|' ? 1u << 6 : 0;
    case '&': return after == '&' ? 1u << 7 : 0;
    case '$': return 1u << 8;
    case 'r': return after == 'v' && i >= 3 && line.substr(i - 3, 7) == "var var" ? 1u << 10 : 0;
    default: return 0;
  }
}

// What one scan of a trimmed line finds: the raw-block edge it makes, the rows of kFixUps
// that may occur in it (a bit set for each that does) and whether it holds a "&".
struct LineMarks {
  int raw = 0;
  unsigned fix_ups = 0;
  bool ampersand = false;
};

// The characters a line scan looks at more closely.
constexpr std::array<bool, 256> kScanStops = [] {
  std::array<bool, 256> stops{};
  stops[' '] = stops['_'] = stops['&'] = true;
  return stops;
}();

// What the character at position i of line adds to marks, when it is a blank, "_" or "&".
inline void MarkAt(std::string_view line, size_t i, LineMarks& marks) {
  const char c = line[i];
  if (c == ' ') {
    if (i > 0) marks.fix_ups |= FixUpsAtBlank(line, i);
  } else if (c == '_') {
    // A mark has "C" or "c" after its first "_".
    if (marks.raw <= 0 && i + 1 < line.size() && (line[i + 1] | 0x20) == 'c')
      if (int here = RawMarkAt(line, i)) marks.raw = here;
    if (i >= 10 && line[i - 1] == 'L' && line[i - 10] == 'c' && line.substr(i - 10, 11) == "cCommonTVL_")
      marks.fix_ups |= 1u << 9;
  } else if (c == '&') {
    marks.ampersand = true;
  }
}

// What MarkAt finds at the positions of line, looked at one at a time.
LineMarks ScanLine(std::string_view line) {
  LineMarks marks;
  const char* const begin = line.data();
  for (const char* p = begin, *end = begin + line.size();; ++p) {
    while (p != end && !kScanStops[static_cast<unsigned char>(*p)]) ++p;
    if (p == end) break;
    MarkAt(line, static_cast<size_t>(p - begin), marks);
  }
  return marks;
}

#if defined(__SSE2__) || defined(_M_X64)
// The positions of the sixteen from at that MarkAt looks at, bit i for at + i: a blank between
// the two characters of a row of FixUpsAtBlank, a "_" that a mark or "cCommonTVL_" can have
// there, and every "&". The bytes before at and after the sixteen are read. A function of
// its own, so that the masks are read from memory where they are compared rather than held
// over a loop that mostly runs once or twice.
[[gnu::noinline]] unsigned PaddedChunkStops(const char* at) {
  const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at - 1));
  const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
  auto is = [](__m128i chunk, char c) { return _mm_cmpeq_epi8(chunk, _mm_set1_epi8(c)); };
  const __m128i pair_before = _mm_or_si128(_mm_or_si128(is(before, '/'), is(before, '=')),
                                           _mm_or_si128(is(before, '|'), is(before, '&')));
  const __m128i assign_before = _mm_or_si128(_mm_or_si128(is(before, '!'), is(before, '+')), is(before, '-'));
  const __m128i fixable =
      _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(after, before), pair_before),
                                _mm_and_si128(is(after, '='), assign_before)),
                   _mm_or_si128(is(before, '$'), _mm_and_si128(is(before, 'r'), is(after, 'v'))));
  // A mark's first "_" has "L" or "l" before it and "C" or "c" after it; the "_" of
  // "cCommonTVL_" has "L" before it and "n" four before it.
  const __m128i lower = _mm_set1_epi8(0x20);
  const __m128i before4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at - 4));
  const __m128i mark_under =
      _mm_and_si128(_mm_and_si128(is(here, '_'), is(_mm_or_si128(before, lower), 'l')),
                    _mm_or_si128(is(_mm_or_si128(after, lower), 'c'), is(before4, 'n')));
  const __m128i stops = _mm_or_si128(_mm_and_si128(is(here, ' '), fixable), _mm_or_si128(mark_under, is(here, '&')));
  return static_cast<unsigned>(_mm_movemask_epi8(stops));
}

// ScanLine for a line whose four bytes before it and sixteen after it may be read: they are
// looked at, but only the line's own positions count.
LineMarks ScanPaddedLine(std::string_view line) {
  LineMarks marks;
  const size_t size = line.size();
  for (size_t at = 0; at < size; at += 16) {
    unsigned hits = PaddedChunkStops(line.data() + at);
    if (size - at < 16) hits &= (1u << (size - at)) - 1;
    for (; hits; hits &= hits - 1) MarkAt(line, at + static_cast<size_t>(std::countr_zero(hits)), marks);
  }
  return marks;
}
#endif

// Every what in text replaced with with, left to right, as ReplaceString does; scratch is
// room to build in when with is longer. False when text holds no what.
bool ReplaceIn(std::string& text, std::string_view what, std::string_view with, std::string& scratch) {
  if (with.size() <= what.size()) return ReplaceShorter(text, what, with);
  size_t hit = text.find(what);
  if (hit == std::string::npos) return false;
  scratch.clear();
  size_t from = 0;
  for (; hit != std::string::npos; hit = text.find(what, from)) {
    scratch.append(text, from, hit - from);
    scratch.append(with);
    from = hit + what.size();
  }
  scratch.append(text, from, std::string::npos);
  text.swap(scratch);
  return true;
}

// The row of "var var": the two keywords of «Global Dim a(3)» become one, but a name that
// begins with "var" is no second keyword («Protected variant» stays «var variant»).
constexpr int kVarVarRow = 10;
static_assert(kFixUps[kVarVarRow].first == "var var");

bool IsNameByte(char c) {
  const unsigned u = static_cast<unsigned char>(c);
  return (u | 0x20u) - 'a' < 26u || u - '0' < 10u || c == '_' || c == '$' || u >= 0x80u;
}

// Every "var var" not followed by a name byte replaced with "var", left to right.
void DropDoubleVar(std::string& line) {
  constexpr std::string_view kDouble = "var var";
  size_t to = 0, from = 0;
  for (size_t hit = line.find(kDouble); hit != std::string::npos; hit = line.find(kDouble, hit + 1)) {
    const size_t end = hit + kDouble.size();
    if (end < line.size() && IsNameByte(line[end])) continue;
    std::memmove(line.data() + to, line.data() + from, hit - from);
    to += hit - from;
    std::memcpy(line.data() + to, "var", 3);
    to += 3;
    from = end;
    hit = end - 1;
  }
  std::memmove(line.data() + to, line.data() + from, line.size() - from);
  line.resize(to + line.size() - from);
}

// A finished line that needs more than its trim: the fix-ups in order, then the entity rows.
// None of them matches across a line end or makes one, so line by line gives what the whole
// text would. A row that fix_ups leaves out is not in the line, nor do the rows before it
// bring it there: each takes out blanks whose neighbours are no blanks (the "$" row: whose
// left one is "$"), which leaves every other blank between the characters it had, puts no
// letter next to a letter, and "cCommonTVL_" holds no blank.
// Nor does any row bring a "&": without one, there is no entity to decode.
void FixLine(std::string& line, unsigned fix_ups, bool ampersand, std::string& scratch) {
  for (; fix_ups; fix_ups &= fix_ups - 1) {
    const int k = std::countr_zero(fix_ups);
    if (k == kVarVarRow) {
      DropDoubleVar(line);
      continue;
    }
    const auto& row = kFixUps[k];
    ReplaceIn(line, row.first, row.second, scratch);
  }
  if (ampersand) DecodeEntityRows(line);
}

bool IsIdeLine(std::string_view trimmed) {
  // Every one begins with "/ / ; ".
  if (trimmed.size() < 6 || trimmed[0] != '/' || trimmed.substr(0, 6) != "/ / ; ") return false;
  for (std::string_view ide : kIdeLines)
    if (StartsWith(trimmed, ide)) return true;
  return false;
}

// The finished script, made from the joined text as its pieces come, a line at a time.
// 2. No two LF in a row: the first LF stays, each later run of LF becomes one. Of that text
// only the lines that an LF ends are taken: the part before the first LF, then every
// non-empty part between two LF.
// 3. Lines: drop the IDE's comments, end statements outside raw blocks with ";".
// 4. Fix-ups, 5. entities, each line on its own; then the numeric reference over the whole.
class ScriptBuilder {
 public:
  // source: the text that pieces said to be in it are views into; a run of such pieces that
  // lie next to each other there, with the blanks between them, is taken in one go.
  // expected_size is about the joined text's size.
  ScriptBuilder(std::string_view source, size_t expected_size)
      : source_end_(source.data() + source.size()), expected_(expected_size + expected_size / 8 + kSlack) {}

  // A piece of the joined text without LF; in_source when it is a view into the source.
  void Add(std::string_view piece, bool in_source) {
    if (piece.empty()) return;
    if (in_source && piece.data() == span_end_) {  // right after the run: the next bytes of the source
      span_end_ += piece.size();
      return;
    }
    EndRun();
    if (in_source) {
      span_begin_ = piece.data();
      span_end_ = span_begin_ + piece.size();
    } else {
      Room(piece.size());
      std::memcpy(buf_ + size_, piece.data(), piece.size());
      size_ += piece.size();
    }
  }
  void AddBlank() {
    if (span_end_ && span_end_ != source_end_ && *span_end_ == ' ') {
      ++span_end_;
      return;
    }
    EndRun();
    Room(1);
    buf_[size_++] = ' ';
  }
  // AddBlank when blank, then Add for piece, a view into the source, when that takes piece
  // into the run: piece comes right after it, after a blank of the source there when blank.
  // False when it does not, and nothing is added.
  bool Extend(std::string_view piece, bool blank) {
    const auto end = reinterpret_cast<std::uintptr_t>(span_end_);  // 0 without a run: no piece's
    if (reinterpret_cast<std::uintptr_t>(piece.data()) != end + blank) return false;
    // span_end_ now lies in the source, on piece's first byte or the one before it, so it may
    // be read whether or not blank: & rather than &&, no branch to guess.
    if (blank & (*span_end_ != ' ')) return false;
    span_end_ = piece.data() + piece.size();
    return true;
  }
  // A piece of the joined text that may hold LF.
  void AddText(std::string_view piece) {
    for (size_t lf = piece.find('\n'); lf != std::string_view::npos; lf = piece.find('\n')) {
      Add(piece.substr(0, lf), false);
      LineEnd(false);
      piece.remove_prefix(lf + 1);
    }
    Add(piece, false);
  }
  // An LF of the joined text; blank when a blank comes before it (it goes with the trim, but
  // makes the line not empty).
  void LineEnd(bool blank = false);
  // The script; the part after the last LF is not taken.
  std::string Take();

 private:
  // Bytes past the end that may be written over or read, so that a short run is copied in
  // two fixed blocks and a line is scanned sixteen characters at a time.
  static constexpr size_t kSlack = 32;
  // Room for n more bytes and the slack after them; out_ grows a block at a time.
  void Room(size_t n) {
    if (limit_ - size_ < n + kSlack) Grow(n);
  }
  [[gnu::noinline]] void Grow(size_t n) {
    if (limit_ == 0) out_.reserve(expected_);
    out_.resize(std::max(size_ + n + kSlack, limit_ + kBlock));
    buf_ = out_.data();
    limit_ = out_.size();
  }
  static constexpr size_t kBlock = 64 * 1024;
  // The run of source text ends: its bytes go to the end of the script.
  void EndRun() {
    if (!span_begin_) return;
    const size_t n = static_cast<size_t>(span_end_ - span_begin_);
    Room(n);
    char* const to = buf_ + size_;
    if (n <= 32 && static_cast<size_t>(source_end_ - span_begin_) >= 32) {
      // Both blocks lie in the source and in the slack.
      std::memcpy(to, span_begin_, 16);
      std::memcpy(to + 16, span_begin_ + 16, 16);
    } else {
      std::memcpy(to, span_begin_, n);
    }
    size_ += n;
    span_begin_ = span_end_ = nullptr;
  }

  const char* const source_end_;
  const size_t expected_;
  // The script is built in out_, whose size is limit_: the finished lines up to line_start_,
  // then the part after the last LF up to size_, which goes on with the run of source text
  // from span_begin_ to span_end_.
  std::string out_;
  char* buf_ = nullptr;
  size_t size_ = 0;
  size_t limit_ = 0;
  size_t line_start_ = 0;
  const char* span_begin_ = nullptr;
  const char* span_end_ = nullptr;
  bool first_ = true;
  bool raw_ = false;
  bool reference_ = false;  // a finished line holds "&#"
  std::string fixed_;       // a line being fixed up
  std::string scratch_;     // where its fix-ups are made
};

void ScriptBuilder::LineEnd(bool blank) {
  // The line is made in place at the end of the script: trimmed, cut away or ended there.
  EndRun();
  if (!first_ && size_ == line_start_ && !blank) return;
  first_ = false;
  Room(16);  // the scan reads up to sixteen bytes past the line; its end adds two
  const std::string_view trimmed = scan::TrimBlanks(std::string_view(buf_ + line_start_, size_ - line_start_));
  if (IsIdeLine(trimmed)) {
    size_ = line_start_;
    return;
  }
#if defined(__SSE2__) || defined(_M_X64)
  // The bytes before the line are the script's, those after it the room made above.
  const LineMarks marks = trimmed.data() - buf_ >= 4 ? ScanPaddedLine(trimmed) : ScanLine(trimmed);
#else
  const LineMarks marks = ScanLine(trimmed);
#endif
  if (marks.raw) raw_ = marks.raw > 0;
  bool semicolon = false;
  if (!trimmed.empty() && !raw_) {
    const char last = trimmed.back();
    semicolon = last != ';' && last != '{' && last != ':' && last != '(';
  }
  if (marks.fix_ups || marks.ampersand) {
    fixed_.assign(trimmed);
    if (semicolon) fixed_ += ';';
    FixLine(fixed_, marks.fix_ups, marks.ampersand, scratch_);
    if (fixed_.find("&#") != std::string::npos) reference_ = true;
    fixed_ += '\n';
    size_ = line_start_;
    Room(fixed_.size());
    std::memcpy(buf_ + size_, fixed_.data(), fixed_.size());
    size_ += fixed_.size();
  } else {
    // Nothing to fix, and a ";" after it makes no fix-up and, without a "&", no entity. The
    // line moves to where it begins; its end goes in the room made above.
    char* const at = buf_ + line_start_;
    if (trimmed.data() != at) std::memmove(at, trimmed.data(), trimmed.size());
    size_t n = trimmed.size();
    if (semicolon) at[n++] = ';';
    at[n++] = '\n';
    size_ = line_start_ + n;
  }
  line_start_ = size_;
}

std::string ScriptBuilder::Take() {
  // "&#" lies within one line, so only a line that held one can hold the reference.
  out_.resize(line_start_);
  if (reference_) DecodeNumericReference(out_);
  return std::move(out_);
}

// The spacing rule's characters: a token that is one of them alone has no blank after it
// (kGlued) or none before it (kGluesBack).
enum : unsigned char { kGlued = 1, kGluesBack = 2 };
constexpr std::array<unsigned char, 256> kGlue = [] {
  std::array<unsigned char, 256> glue{};
  for (char c : {'.', '(', '[', ']'}) glue[static_cast<unsigned char>(c)] = kGlued | kGluesBack;
  glue[')'] = kGluesBack;
  return glue;
}();
unsigned char GlueOf(std::string_view text) { return text.size() == 1 ? kGlue[static_cast<unsigned char>(text[0])] : 0; }

}  // namespace

std::string DecodeHtmlEntities(std::string_view text) {
  std::string out(text);
  DecodeEntityRows(out);
  DecodeNumericReference(out);
  return out;
}

std::string FinishJavaScript(Run& run) {
  Tokens& t = run.tokens;
  size_t total = 0;
  for (const Token* tok = t.First(); tok; tok = tok->next()) total += tok->Text.size() + 1;
  // 1. Join with the spacing rule, a token's text at a time; a pass may have put LF anywhere.
  ScriptBuilder script({}, total);
  t.Reset();
  while (Token* tok = t.StepForward()) {
    script.AddText(tok->Text);
    if (tok->Kind != PBSC_Comment && tok->Kind != PBSC_NewLine && !(GlueOf(tok->Text) & kGlued) &&
        !(tok->next() && (GlueOf(tok->next()->Text) & kGluesBack)))
      script.AddBlank();
  }
  return script.Take();
}

namespace {
// FinishMarkedJavaScript on a text whose CR LF have been read as LF.
std::string FinishReadText(std::string_view text);
}  // namespace

std::string FinishMarkedJavaScript(const std::string& js) { return FinishMarkedJavaScript(std::string(js)); }

std::string FinishMarkedJavaScript(std::string&& js) {
  // CR LF is read as LF, in js's own storage. The refill reads CR LF as LF once more, so a CR
  // left before an LF (of CR CR LF) goes too.
  const size_t read_size = js.size();
  scan::DropCrBeforeLf(js);
  if (js.size() != read_size) scan::DropCrBeforeLf(js);  // else there is no CR LF left
  return FinishReadText(js);
}

std::string UncommentAndFinishJavaScript(Run&, std::string&& js) {
  js = UncommentRawBlocksReadingCrLf(std::move(js));
  return FinishReadText(js);
}

namespace {

std::string FinishReadText(std::string_view text) {
  // The tokens, read straight from the tokenizer and marked as they are read. Their texts
  // are views into text or constants; only a NewLine token's holds an LF, and it is that LF
  // alone.
  std::unique_ptr<Tokenizer> tokenizer = NewTokenizer();
  tokenizer->SetTextView(text);
  DirectiveMarker mark;
  ScriptBuilder script(text, text.size());
  // The spacing rule gives a token a blank after it unless it is a comment, a NewLine or
  // glued, or the token after it glues back: so the blank waits for the next token.
  bool blank = false;
  while (tokenizer->HasMoreTokens()) {
    std::string_view piece = tokenizer->NextTokenView();
    TokenKind kind = tokenizer->GetKind();
    const bool in_source = !mark.Mark(piece, kind);  // a marked token's text is a constant
    const unsigned char glue = GlueOf(piece);
    blank = blank & ((glue & kGluesBack) == 0);  // & rather than &&: no branch to guess
    if (kind == PBSC_NewLine) {
      if (piece.size() == 1 && piece[0] == '\n') {  // the text of every NewLine
        script.LineEnd(blank);
      } else {
        if (blank) script.AddBlank();
        script.AddText(piece);
      }
      blank = false;
      continue;
    }
    if (!in_source || !script.Extend(piece, blank)) {
      if (blank) script.AddBlank();
      script.Add(piece, in_source);
    }
    blank = kind != PBSC_Comment && !(glue & kGlued);
  }
  if (blank) script.AddBlank();
  return script.Take();
}

}  // namespace
}  // namespace tavlen
