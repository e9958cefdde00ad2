// Line and word tests for the passes over whole program texts, done in place: no line is
// copied, lower-cased or stripped into a string of its own to be tested.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TAVLEN_TEXTSCAN_SSE2 1
#endif

#include "common/text.h"

namespace tavlen::scan {

// Calls visit for each line that an LF ends, in order, without its LF. With take_rest, a
// non-empty rest after the last LF is visited as one more line. The line ends are found 16
// bytes at a time; visit may write over the text up to the LF of the line it is given.
template <typename Visit>
void ForEachLine(std::string_view text, bool take_rest, Visit visit) {
  const char* const data = text.data();
  const size_t size = text.size();
  size_t start = 0;  // where the next line begins
  size_t at = 0;     // where the search for line ends goes on
#ifdef TAVLEN_TEXTSCAN_SSE2
  const __m128i lf = _mm_set1_epi8('\n');
  for (; size - at >= 16; at += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    for (unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lf))); ends != 0;
         ends &= ends - 1) {
      const size_t end = at + static_cast<size_t>(std::countr_zero(ends));
      visit(std::string_view(data + start, end - start));
      start = end + 1;
    }
  }
#endif
  for (; at < size; ++at) {
    if (data[at] != '\n') continue;
    visit(std::string_view(data + start, at - start));
    start = at + 1;
  }
  if (take_rest && start < size) visit(std::string_view(data + start, size - start));
}

// The lines a pass must look at one by one; the others it takes or drops as they are. A line
// is marked when it begins with one of letters (in either case; lower-case letters, 0 after
// the last), with a blank or tab (blank_led), or with its LF (empty), or when a blank stands
// before its LF (trailing_blank); with every, each line is marked.
struct LineMarks {
  char letters[4] = {};
  bool blank_led = false;
  bool empty = false;
  bool trailing_blank = false;
  bool every = false;

  bool MarksFirst(char c) const {
    if (blank_led && (c == ' ' || c == '\t')) return true;
    if (empty && c == '\n') return true;
    for (char l : letters)
      if (l != 0 && static_cast<char>(c | 0x20) == l) return true;
    return false;
  }
};

// Calls visit for each marked line that an LF ends, in order, without its LF, and plain for
// each stretch of unmarked lines between them (and before the first, after the last), as one
// view of whole lines without the last one's LF. A rest after the last LF goes to neither.
// marks.every is read again before each line is looked for, so visit may change it (the other
// marks are read once); and, as with ForEachLine, visit and plain may write over the text up
// to the end of what they get.
// Line beginnings and blanks before an LF are found 16 bytes at a time.
template <typename Plain, typename Visit>
void ForEachMarkedLine(std::string_view text, const LineMarks& marks, Plain plain, Visit visit) {
  const char* const data = text.data();
  const size_t last_lf = text.rfind('\n');
  if (last_lf == std::string_view::npos) return;
  const size_t whole = last_lf + 1;  // the lines an LF ends
  size_t pos = 0;  // where the next line begins
  const bool blank_led = marks.blank_led, empty = marks.empty, trailing_blank = marks.trailing_blank;
  bool marks_first[256] = {};  // by byte: whether a line that begins with it is marked, as MarksFirst tells
  if (blank_led) marks_first[static_cast<unsigned char>(' ')] = marks_first[static_cast<unsigned char>('\t')] = true;
  if (empty) marks_first[static_cast<unsigned char>('\n')] = true;
  for (char l : marks.letters)
    if (l != 0) marks_first[static_cast<unsigned char>(l)] = marks_first[static_cast<unsigned char>(l & ~0x20)] = true;
  auto first_marked = [&](char c) { return marks_first[static_cast<unsigned char>(c)]; };
#ifdef TAVLEN_TEXTSCAN_SSE2
  const __m128i lf = _mm_set1_epi8('\n'), blank = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t');
  const __m128i case_bit = _mm_set1_epi8(0x20);
  const __m128i l0 = _mm_set1_epi8(marks.letters[0] ? marks.letters[0] : '\n');
  const __m128i l1 = _mm_set1_epi8(marks.letters[1] ? marks.letters[1] : marks.letters[0] ? marks.letters[0] : '\n');
  const __m128i l2 = _mm_set1_epi8(marks.letters[2] ? marks.letters[2] : marks.letters[0] ? marks.letters[0] : '\n');
  const __m128i l3 = _mm_set1_epi8(marks.letters[3] ? marks.letters[3] : marks.letters[0] ? marks.letters[0] : '\n');
  const bool any_letter = marks.letters[0] != 0;
#endif
  // The stretch [pos, begin) of whole unmarked lines, if any.
  auto give_plain = [&](size_t begin) {
    if (begin > pos) plain(std::string_view(data + pos, begin - pos - 1));
  };
  while (pos < whole) {
    // The beginning of the next marked line, at or after pos: whole when there is none.
    size_t begin = whole;
    if (marks.every || first_marked(data[pos]) ||
        (trailing_blank && data[pos] == ' ' && data[pos + 1] == '\n')) {
      begin = pos;
    } else {
      size_t at = pos + 1;  // each place from here on is tested: does a marked line begin or end there
#ifdef TAVLEN_TEXTSCAN_SSE2
      // at + 16 < whole: the byte after each place tested lies among the whole lines.
      for (; at + 16 < whole; at += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at - 1));
        __m128i first = _mm_setzero_si128();
        if (any_letter) {
          const __m128i folded = _mm_or_si128(here, case_bit);
          first = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(folded, l0), _mm_cmpeq_epi8(folded, l1)),
                               _mm_or_si128(_mm_cmpeq_epi8(folded, l2), _mm_cmpeq_epi8(folded, l3)));
        }
        const __m128i blanks = _mm_cmpeq_epi8(here, blank);
        if (blank_led) first = _mm_or_si128(first, _mm_or_si128(blanks, _mm_cmpeq_epi8(here, tab)));
        if (empty) first = _mm_or_si128(first, _mm_cmpeq_epi8(here, lf));
        __m128i hit = _mm_and_si128(_mm_cmpeq_epi8(before, lf), first);
        if (trailing_blank) {
          const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + 1));
          hit = _mm_or_si128(hit, _mm_and_si128(blanks, _mm_cmpeq_epi8(after, lf)));
        }
        const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(hit));
        if (hits != 0) {
          at += static_cast<size_t>(std::countr_zero(hits));
          break;
        }
      }
#endif
      for (; at < whole; ++at) {
        if (data[at - 1] == '\n' && first_marked(data[at])) break;
        if (trailing_blank && data[at] == ' ' && data[at + 1] == '\n') break;
      }
      if (at < whole) {
        // A line begins at at, or at holds the blank before an LF of a line that begins after
        // the last LF before it.
        begin = at;
        if (data[at - 1] != '\n' || !first_marked(data[at])) {
          while (begin > pos && data[begin - 1] != '\n') --begin;
        }
      }
    }
    give_plain(begin);
    if (begin == whole) return;
    // The line's LF: there is one before whole. Lines are short, so it is looked for here,
    // 16 bytes at a time, rather than by a call.
    size_t end = begin;
#ifdef TAVLEN_TEXTSCAN_SSE2
    for (;; end += 16) {
      if (whole - end < 16) break;
      const unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(
          _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + end)), _mm_set1_epi8('\n'))));
      if (ends != 0) {
        end += static_cast<size_t>(std::countr_zero(ends));
        break;
      }
    }
#endif
    while (data[end] != '\n') ++end;
    pos = end + 1;
    visit(std::string_view(data + begin, end - begin));
  }
}

// c lower-cased by the ISO-8859-1 rule, as LowerChar gives it, inline for the per-line tests.
constexpr char Lowered(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7) ? static_cast<char>(u + 32) : c;
}

// The first character of line that is no blank or tab, with 0x20 added: a lower-case letter
// l exactly when that character is l or its capital, as a keyword's first letter must be; 0
// when there is none. A whole-line keyword can only begin there.
inline char KeyStart(std::string_view line) {
  for (char c : line)
    if (c != ' ' && c != '\t') return static_cast<char>(c | 0x20);
  return 0;
}

// text without the blanks (not tabs) at both ends, as Trim gives it.
inline std::string_view TrimBlanks(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  return text.substr(b, e - b);
}

// True when text, lower-cased, holds lower (a lower-case word) somewhere.
inline bool ContainsLowered(std::string_view text, std::string_view lower) {
  if (lower.empty()) return true;
  if (text.size() < lower.size()) return false;
  auto matches_at = [&](size_t i) {
    for (size_t j = 0; j < lower.size(); ++j)
      if (LowerChar(text[i + j]) != lower[j]) return false;
    return true;
  };
  // A character that lower-casing leaves alone (such as "_") is only ever itself, so the
  // candidates can be found by a plain search for it.
  size_t anchor = 0;
  for (; anchor < lower.size(); ++anchor) {
    unsigned char c = static_cast<unsigned char>(lower[anchor]);
    if (!((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))) break;
  }
  const size_t last = text.size() - lower.size();
  if (anchor == lower.size()) {
    for (size_t i = 0; i <= last; ++i)
      if (matches_at(i)) return true;
    return false;
  }
  for (size_t p = text.find(lower[anchor], anchor); p != std::string_view::npos && p - anchor <= last;
       p = text.find(lower[anchor], p + 1))
    if (matches_at(p - anchor)) return true;
  return false;
}

// True when the line, lower-cased and without any blank or tab, begins with lower (a
// lower-case word without blanks): the test for whole-line keywords.
inline bool KeyStartsWith(std::string_view line, std::string_view lower) {
  size_t j = 0;
  for (size_t i = 0; i < line.size() && j < lower.size(); ++i) {
    char c = line[i];
    if (c == ' ' || c == '\t') continue;
    if (Lowered(c) != lower[j]) return false;
    ++j;
  }
  return j == lower.size();
}

// Removes every CR that directly precedes an LF, in place: text becomes what
// ReplaceString(text, "\r\n", "\n") gives. The pairs are found 16 bytes at a time.
inline void DropCrBeforeLf(std::string& text);

// memmove, kept out of line: inlined into a caller whose text is short, GCC takes the call for
// one that may overrun that text, though it runs only for more than 64 bytes.
[[gnu::noinline]] inline void MoveLongBytes(char* to, const char* from, size_t size) { std::memmove(to, from, size); }

// Moves size bytes from from to to, as memmove does (the ranges may overlap); a short line,
// the common case, in a few fixed-size moves that read all they write before writing.
inline void MoveBytes(char* to, const char* from, size_t size) {
  struct Block {
    char bytes[16];
  };
  if (size > 64) {
    MoveLongBytes(to, from, size);
  } else if (size > 16) {
    // Up to four blocks, the last one ending where the bytes end, all read before any is written.
    Block a, b, c, d;
    std::memcpy(&a, from, 16);
    std::memcpy(&b, from + (size > 32 ? 16 : size - 16), 16);
    std::memcpy(&c, from + (size > 48 ? 32 : size - 16), 16);
    std::memcpy(&d, from + size - 16, 16);
    std::memcpy(to, &a, 16);
    std::memcpy(to + (size > 32 ? 16 : size - 16), &b, 16);
    std::memcpy(to + (size > 48 ? 32 : size - 16), &c, 16);
    std::memcpy(to + size - 16, &d, 16);
  } else if (size >= 8) {
    uint64_t head, tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + size - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + size - 8, &tail, 8);
  } else if (size >= 4) {
    uint32_t head, tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + size - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + size - 4, &tail, 4);
  } else {
    for (size_t i = 0; i < size; ++i) to[i] = from[i];
  }
}

// Whole lines read one after the other from a text, each with its LF: lines that a pass
// keeps as they are, written together as one block. Lines are views into the text read,
// which ends at text_end.
struct LineRun {
  const char* begin = nullptr;
  const char* end = nullptr;
  size_t size() const { return static_cast<size_t>(end - begin); }
  // An empty run at at: a line beginning there joins it.
  void Restart(const char* at) { begin = end = at; }
  // True when line is whole (its LF follows it) and comes right after the run, which then
  // takes it.
  bool Joins(std::string_view line, const char* text_end) {
    if (line.data() != end || end == nullptr || !Whole(line, text_end)) return false;
    end = line.data() + line.size() + 1;
    return true;
  }
  // True when line is whole: the run, empty, then begins with it.
  bool Begins(std::string_view line, const char* text_end) {
    if (!Whole(line, text_end)) return false;
    begin = line.data();
    end = begin + line.size() + 1;
    return true;
  }
  static bool Whole(std::string_view line, const char* text_end) {
    const char* const after = line.data() + line.size();  // where the line ends in the text
    return after != text_end && *after == '\n';
  }
};

// Lines written over the text they are read from, front to back: each line added must lie in
// the text at or after where the line before it ended (a line read from it, or a part of
// one), and goes there with an LF. So a pass that keeps or shortens lines needs no second text.
// Lines kept whole, one after the other, are moved together, as one run.
class LinesInPlace {
 public:
  explicit LinesInPlace(std::string& text)
      : text_(text), data_(text.data()), end_(text.data() + text.size()) {
    run_.Restart(data_);
  }
  // The text's storage, as a view for reading its lines.
  std::string_view Text() const { return text_; }
  void Add(std::string_view line) {
    if (run_.Joins(line, end_)) return;
    Flush();
    if (run_.Begins(line, end_)) return;
    MoveBytes(data_ + at_, line.data(), line.size());
    at_ += line.size();
    data_[at_++] = '\n';
    run_.Restart(data_ + at_);
  }
  // The text cut to the lines written.
  void Finish() {
    Flush();
    text_.resize(at_);
  }

 private:
  // The run goes where the lines written end; a new run may begin there.
  void Flush() {
    if (run_.begin != data_ + at_) MoveBytes(data_ + at_, run_.begin, run_.size());
    at_ += run_.size();
    run_.Restart(data_ + at_);
  }

  std::string& text_;
  char* const data_;
  const char* const end_;
  size_t at_ = 0;  // where the next line goes
  LineRun run_;    // the lines read but not yet written
};

// Lines read from a text, each appended to a string with an LF, and texts of other origin: a
// pass that copies the lines it keeps into a new text. Lines kept whole, one after the other,
// are appended together, as one run.
class LinesAppended {
 public:
  // read: the text that AddLine's lines are views into; expected: the size to reserve.
  LinesAppended(std::string& out, std::string_view read, size_t expected)
      : out_(out), end_(read.data() + read.size()) {
    out_.clear();
    out_.reserve(expected);
  }
  // A line of the text read (or a part of one), and an LF.
  void AddLine(std::string_view line) {
    if (run_.Joins(line, end_)) return;
    Flush();
    if (run_.Begins(line, end_)) return;
    out_.append(line).push_back('\n');
  }
  // Any text, as it is.
  void Add(std::string_view text) {
    Flush();
    out_.append(text);
  }
  void Finish() { Flush(); }

 private:
  void Flush() {
    if (run_.size() != 0) out_.append(run_.begin, run_.size());
    run_.Restart(nullptr);
  }

  std::string& out_;
  const char* const end_;
  LineRun run_;  // the lines read but not yet appended
};

// Copies text to to with every CR that directly precedes an LF left out, as
// ReplaceString(text, "\r\n", "\n") gives it, and gives the size of the copy. to must have room
// for 16 bytes more than text: the copy is written in whole 16-byte blocks, the last of them
// past its end, and the bytes there are undefined. The pairs are found 16 bytes at a time.
inline size_t CopyDroppingCrBeforeLf(char* to, std::string_view text) {
  const char* const from = text.data();
  const size_t size = text.size();
  size_t at = 0;   // the next byte to copy
  size_t out = 0;  // where it goes
  // The bytes [at, cr) go to out, in blocks that read no byte past the text.
  auto copy_to = [&](size_t cr) {
    size_t i = at;
    for (; i < cr && size - i >= 16; i += 16) std::memcpy(to + out + (i - at), from + i, 16);
    if (i < cr) std::memcpy(to + out + (i - at), from + i, cr - i);
    out += cr - at;
    at = cr + 1;
  };
  size_t scan = 0;  // where the search for pairs goes on
#ifdef TAVLEN_TEXTSCAN_SSE2
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (; size - scan >= 17; scan += 16) {  // each CR of the block has its next byte in the text
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + scan));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + scan + 1));
    for (unsigned pairs = static_cast<unsigned>(
             _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, cr), _mm_cmpeq_epi8(next, lf))));
         pairs != 0; pairs &= pairs - 1)
      copy_to(scan + static_cast<size_t>(std::countr_zero(pairs)));
  }
#endif
  for (; size - scan >= 2; ++scan)
    if (from[scan] == '\r' && from[scan + 1] == '\n') copy_to(scan);
  if (size > at) std::memcpy(to + out, from + at, size - at);
  return out + (size - at);
}

inline void DropCrBeforeLf(std::string& text) {
  char* const data = text.data();
  const size_t size = text.size();
  size_t from = 0;  // the bytes from here on are kept, up to the next CR to drop
  size_t to = 0;    // where they go
  auto drop = [&](size_t cr) {
    if (to != from) MoveBytes(data + to, data + from, cr - from);
    to += cr - from;
    from = cr + 1;
  };
  size_t at = 0;
  while (size - at > 1) {
    // The next CR that has a byte after it.
    const void* hit = std::memchr(data + at, '\r', size - at - 1);
    if (!hit) break;
    at = static_cast<size_t>(static_cast<const char*>(hit) - data);
#ifdef TAVLEN_TEXTSCAN_SSE2
    // Where CRs stand close together, as on every line, the next ones are found 16 bytes at a
    // time, until 16 bytes hold none.
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    for (; size - at > 16; at += 16) {  // a CR at at + 15 has its next byte in the text
      const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
      const unsigned crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(here, cr)));
      if (crs == 0) break;
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + 1));
      for (unsigned pairs = crs & static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(next, lf))); pairs != 0;
           pairs &= pairs - 1)
        drop(at + static_cast<size_t>(std::countr_zero(pairs)));
    }
    if (size - at > 16) continue;
    for (; size - at > 1; ++at)
      if (data[at] == '\r' && data[at + 1] == '\n') drop(at);
#else
    if (data[at + 1] == '\n') drop(at);
    ++at;
#endif
  }
  if (from == 0) return;  // nothing dropped
  MoveBytes(data + to, data + from, size - from);
  text.resize(to + size - from);
}

}  // namespace tavlen::scan
