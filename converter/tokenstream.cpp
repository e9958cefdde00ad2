#include "converter/tokenstream.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "common/text.h"
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TAVLEN_TOKENSTREAM_SSE2 1
#endif

namespace tavlen {

namespace {

inline char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Moves at on over the LFs in data[from, to): at.line counts them, at.offset goes after the last.
void CountLines(const char* data, size_t from, size_t to, LineStart& at) {
  size_t p = from;
#ifdef TAVLEN_TOKENSTREAM_SSE2
  const __m128i lf = _mm_set1_epi8('\n');
  for (; to - p >= 16; p += 16) {
    const unsigned ends = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p)), lf)));
    if (ends == 0) continue;
    at.line += std::popcount(ends);
    at.offset = p + static_cast<size_t>(32 - std::countl_zero(ends));
  }
#endif
  for (; p < to; ++p)
    if (data[p] == '\n') at = {p + 1, at.line + 1};
}

// The lines of text (split at LF) that hold word (lower-case ASCII, non-empty), the case of A
// to Z ignored, in order, each once. The places where
// word's first and last characters both fit are found 16 at a time, and the LFs counted on
// the way; a line that holds the word is not searched further.
std::vector<LineStart> LinesHoldingWord(std::string_view text, std::string_view word) {
  std::vector<LineStart> lines;
  const size_t m = word.size();
  const size_t size = text.size();
  if (size < m) return lines;
  const char* const data = text.data();
  const size_t last = size - m;  // the last place a match may begin at
  auto folded = [](char c, char lower) { return (c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c) == lower; };
  auto matches_at = [&](size_t p) {
    for (size_t j = 0; j < m; ++j)
      if (!folded(data[p + j], word[j])) return false;
    return true;
  };
  size_t known = 0;  // a place where a line begins, line's number
  int line = 1;
  // Records the line that holds place q (line is its number) and gives where the search goes
  // on: after its LF, on the next line.
  auto take = [&](size_t q) {
    size_t begin = q;
    while (begin > known && data[begin - 1] != '\n') --begin;
    lines.push_back({begin, line});
    const void* lf = std::memchr(data + q, '\n', size - q);
    if (!lf) return size;
    known = static_cast<size_t>(static_cast<const char*>(lf) - data) + 1;
    ++line;
    return known;
  };
  size_t p = 0;
#ifdef TAVLEN_TOKENSTREAM_SSE2
  // A lower-case letter l is matched by (c | 0x20) == l, which only l and its capital meet;
  // any other character by itself.
  auto fold = [](char c) { return _mm_set1_epi8(c >= 'a' && c <= 'z' ? 0x20 : 0); };
  const __m128i fold_first = fold(word[0]), first = _mm_set1_epi8(word[0]);
  const __m128i fold_last = fold(word[m - 1]), final = _mm_set1_epi8(word[m - 1]);
  const __m128i lf = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
  // The LFs from known on, up to p, each byte place counting those it met (255 at most).
  __m128i counts = zero;
  int rounds = 0;
  auto counted = [&] {
    const __m128i sums = _mm_sad_epu8(counts, zero);
    counts = zero;
    rounds = 0;
    return _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
  };
  auto fitting = [&](const __m128i& a, const __m128i& b) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
        _mm_cmpeq_epi8(_mm_or_si128(a, fold_first), first), _mm_cmpeq_epi8(_mm_or_si128(b, fold_last), final))));
  };
  // 32 places at a time while they last; each byte place then counts up to two LFs a round.
  while (p <= last && last - p >= 31) {
    const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
    const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p + 16));
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p + m - 1));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p + m + 15));
    const __m128i ends0 = _mm_cmpeq_epi8(a0, lf), ends1 = _mm_cmpeq_epi8(a1, lf);
    counts = _mm_sub_epi8(_mm_sub_epi8(counts, ends0), ends1);
    unsigned fits = fitting(a0, b0) | (fitting(a1, b1) << 16);
    for (; fits != 0; fits &= fits - 1) {
      const size_t q = p + static_cast<size_t>(std::countr_zero(fits));
      if (!matches_at(q)) continue;
      // The LFs of these 32 places from q on lie after the match.
      const unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(ends0)) |
                            (static_cast<unsigned>(_mm_movemask_epi8(ends1)) << 16);
      line += counted() - std::popcount(ends >> (q - p));
      break;
    }
    if (fits != 0) {
      p = take(p + static_cast<size_t>(std::countr_zero(fits)));
      continue;
    }
    p += 32;
    if (++rounds == 127) line += counted();
  }
  line += counted();
  while (p <= last && last - p >= 15) {  // the places p to p + 15 can all begin a match
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p + m - 1));
    const __m128i ends = _mm_cmpeq_epi8(a, lf);
    counts = _mm_sub_epi8(counts, ends);
    unsigned fits = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
        _mm_cmpeq_epi8(_mm_or_si128(a, fold_first), first), _mm_cmpeq_epi8(_mm_or_si128(b, fold_last), final))));
    for (; fits != 0; fits &= fits - 1) {
      const size_t q = p + static_cast<size_t>(std::countr_zero(fits));
      if (!matches_at(q)) continue;
      // The LFs of this block from q on lie after the match.
      const unsigned after = static_cast<unsigned>(_mm_movemask_epi8(ends)) >> (q - p);
      line += counted() - std::popcount(after);
      break;
    }
    if (fits != 0) {
      p = take(p + static_cast<size_t>(std::countr_zero(fits)));
      continue;
    }
    p += 16;
    if (++rounds == 255) line += counted();
  }
  line += counted();
#endif
  while (p <= last) {
    if (matches_at(p)) {
      p = take(p);
    } else if (data[p++] == '\n') {
      known = p;
      ++line;
    }
  }
  return lines;
}

// line (with blanks and tabs at its end ignored) ends in a declaration word, in any case.
bool EndsInDeclarationWord(std::string_view line) {
  size_t e = line.size();
  while (e > 0 && (line[e - 1] == ' ' || line[e - 1] == '\t')) --e;
  for (std::string_view word : {"protected", "define", "global", "shared", "static"}) {
    if (e < word.size()) continue;
    size_t b = e - word.size(), j = 0;
    while (j < word.size() && Lower(line[b + j]) == word[j]) ++j;
    if (j == word.size()) return true;
  }
  return false;
}

}  // namespace

std::vector<LineStart> LinesHolding(std::string_view text, std::initializer_list<std::string_view> words) {
  if (words.size() == 1) return LinesHoldingWord(text, *words.begin());
  std::vector<LineStart> lines;
  for (std::string_view word : words) {
    const std::vector<LineStart> holding = LinesHoldingWord(text, word);
    lines.insert(lines.end(), holding.begin(), holding.end());
  }
  auto by_offset = [](const LineStart& a, const LineStart& b) { return a.offset < b.offset; };
  auto same = [](const LineStart& a, const LineStart& b) { return a.offset == b.offset; };
  std::sort(lines.begin(), lines.end(), by_offset);
  lines.erase(std::unique(lines.begin(), lines.end(), same), lines.end());
  return lines;
}

LineStart ReadingStart(std::string_view text, LineStart line, int first) {
  while (line.line > first) {
    const size_t lf = line.offset - 1;  // the LF that ends the line before
    const size_t before = lf == 0 ? std::string_view::npos : text.rfind('\n', lf - 1);
    const size_t begin = before == std::string_view::npos ? 0 : before + 1;
    if (!EndsInDeclarationWord(text.substr(begin, lf - begin))) break;
    line = {begin, line.line - 1};
  }
  return line;
}

namespace detail {

// Whether a walk over text's lines from first on (the first line it visits) may read a CR LF:
// false when every CR LF ends a line before the lines that reading first's tokens looks at
// (see ReadingStart), which then are the same as in the text with CR LF read as LF.
bool ReadsCrLf(std::string_view text, LineStart first) {
  const char* const data = text.data();
  size_t pair = std::string_view::npos;  // the last CR LF
  for (size_t p = 0; p < text.size();) {
    const void* cr = std::memchr(data + p, '\r', text.size() - p);
    if (!cr) break;
    const size_t at = static_cast<size_t>(static_cast<const char*>(cr) - data);
    if (at + 1 < text.size() && data[at + 1] == '\n') {
      if (at >= first.offset) return true;
      pair = at;
    }
    p = at + 1;
  }
  if (pair == std::string_view::npos) return false;
  LineStart after;  // the line after the last CR LF
  CountLines(data, 0, pair + 2, after);
  return ReadingStart(text, first, 1).line <= after.line;
}

}  // namespace detail

}  // namespace tavlen
