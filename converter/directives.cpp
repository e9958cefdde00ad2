#include "converter/directives.h"

#include <bit>
#include <cstring>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "common/text.h"
#include "converter/textscan.h"

namespace tavlen {

std::string UncommentRawBlocks(Run& run, const std::string& js) { return UncommentRawBlocks(run, std::string(js)); }

namespace {

// The position of the first LF at or after from in text, or text's size when there is none;
// mark is set when a "_" before it may begin a mark: every mark has "C" or "c" after its
// first "_".
inline size_t LineEndFrom(std::string_view text, size_t from, bool& mark) {
  const char* const data = text.data();
  const size_t size = text.size();
#if defined(__SSE2__) || defined(_M_X64)
  const __m128i lf = _mm_set1_epi8('\n'), under = _mm_set1_epi8('_');
  const __m128i lower = _mm_set1_epi8(0x20), cee = _mm_set1_epi8('c');
  // Each chunk is read with the character after it.
  for (; from + 17 <= size; from += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
    const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from + 1));
    const unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lf)));
    const unsigned marks = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpeq_epi8(chunk, under), _mm_cmpeq_epi8(_mm_or_si128(after, lower), cee))));
    if (ends) {
      if (marks & ((ends & (0u - ends)) - 1)) mark = true;  // before the first LF
      return from + static_cast<size_t>(std::countr_zero(ends));
    }
    if (marks) mark = true;
  }
#endif
  for (; from < size; ++from) {
    if (data[from] == '\n') return from;
    if (data[from] == '_') mark = true;
  }
  return size;
}

// The lines of js trimmed and, in raw blocks, uncommented, written over js's own storage
// front to back: each is read (up to its LF) before it is written, and never goes after where
// it was read. With drop_cr, up to two CR that end a line so made go as well.
template <bool drop_cr>
void UncommentLines(std::string& js) {
  const std::string_view text = js;
  char* const data = js.data();
  size_t at = 0;  // where the next line goes
  bool raw = false;
  for (size_t start = 0;;) {
    bool mark = false;
    const size_t lf = LineEndFrom(text, start, mark);
    if (lf == text.size()) break;  // only lines that an LF ends are taken
    // The line without the blanks at both ends.
    const char* begin = data + start;
    const char* end = data + lf;
    while (begin != end && *begin == ' ') ++begin;
    while (end != begin && end[-1] == ' ') --end;
    std::string_view line(begin, static_cast<size_t>(end - begin));
    if (mark)
      if (int edge = RawMarkIn(line)) raw = edge > 0;
    if (raw && !line.empty() && line[0] == ';') line.remove_prefix(1);
    if constexpr (drop_cr) {
      if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      }
    }
    if (line.data() != data + at) scan::MoveBytes(data + at, line.data(), line.size());
    at += line.size();
    data[at++] = '\n';
    start = lf + 1;
  }
  js.resize(at);
}

}  // namespace

std::string UncommentRawBlocks(Run&, std::string&& js) {
  UncommentLines<false>(js);
  return std::move(js);
}

std::string UncommentRawBlocksReadingCrLf(std::string&& js) {
  UncommentLines<true>(js);
  return std::move(js);
}

namespace {

// The comment a directive word (any case) becomes; "" for TVL_Converter_DoNotCopy, which is
// emptied; nullptr for any other word.
const char* DirectiveComment(std::string_view word) {
  if (word.empty() || (word[0] != 't' && word[0] != 'T')) return nullptr;
  if (EqualsNoCase(word, "tvl_converter_setprofile")) return "// TVL_Converter_SetProfile";
  if (EqualsNoCase(word, "tvl_converter_begin_raw")) return "// TVL_Converter_Begin_Raw";
  if (EqualsNoCase(word, "tvl_converter_end_raw")) return "// TVL_Converter_End_Raw";
  if (EqualsNoCase(word, "tvl_converter_donotcopy")) return "";
  return nullptr;
}

}  // namespace

DirectiveMarker::Marked DirectiveMarker::MarkWordOrRest(std::string_view text, TokenKind kind) {
  Marked marked{false, text, kind};
  if (kind == PBSC_Identifier) {
    if (const char* comment = DirectiveComment(text)) {
      marked = {true, comment, *comment ? PBSC_Comment : PBSC_Other};
      rest_of_directive_line_ = true;
    }
  }
  if (rest_of_directive_line_ && marked.kind != PBSC_Comment) marked = {true, {}, PBSC_Other};
  return marked;
}

void DirectiveMarker::operator()(Token& tok) {
  std::string_view text = tok.Text;
  if (Mark(text, tok.Kind)) tok.Text.assign(text);  // text is then a constant, never tok.Text
}

void MarkConverterComments(Run& run, const std::string& js) {
  Tokens& t = run.tokens;
  t.Refill(ReplaceString(js, "\r\n", "\n"));
  DirectiveMarker mark;
  t.Reset();
  while (Token* tok = t.StepForward()) mark(*tok);
}

}  // namespace tavlen
