#include "converter/tokenstream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/text.h"

namespace tavlen {

namespace {

inline char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The offset of the first place at or after from where text, with A to Z lower-cased, holds
// lower (lower-case, non-empty); npos when there is none. Eight places are tested at a time
// for lower's first and last characters; only where both fit is the whole word compared.
size_t FindNoCase(std::string_view text, std::string_view lower, size_t from) {
  const size_t m = lower.size();
  if (from > text.size() || text.size() - from < m) return std::string_view::npos;
  const size_t last = text.size() - m;  // the last place a match may begin at
  auto matches_at = [&](size_t p) {
    for (size_t j = 0; j < m; ++j)
      if (Lower(text[p + j]) != lower[j]) return false;
    return true;
  };
  // A lower-case letter l is matched by (c | 0x20) == l, which only l and its capital meet;
  // any other character by itself.
  constexpr uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
  auto fold = [](char c) { return c >= 'a' && c <= 'z' ? kOnes * 0x20 : 0; };
  const uint64_t fold_first = fold(lower[0]), first = kOnes * static_cast<unsigned char>(lower[0]);
  const uint64_t fold_last = fold(lower[m - 1]), final = kOnes * static_cast<unsigned char>(lower[m - 1]);
  const char* data = text.data();
  size_t p = from;
  for (; p <= last && last - p >= 7; p += 8) {  // the places p to p + 7 can all begin a match
    uint64_t a, b;
    std::memcpy(&a, data + p, 8);
    std::memcpy(&b, data + p + m - 1, 8);
    const uint64_t miss = ((a | fold_first) ^ first) | ((b | fold_last) ^ final);  // 0 where both fit
    if (((miss - kOnes) & ~miss & kHigh) == 0) continue;
    for (size_t k = 0; k < 8; ++k)
      if (matches_at(p + k)) return p + k;
  }
  for (; p <= last; ++p)
    if (matches_at(p)) return p;
  return std::string_view::npos;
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
  std::vector<size_t> places;
  for (std::string_view word : words)
    for (size_t p = FindNoCase(text, word, 0); p != std::string_view::npos; p = FindNoCase(text, word, p + 1))
      places.push_back(p);
  std::sort(places.begin(), places.end());
  std::vector<LineStart> lines;
  LineStart at;                           // the line being counted
  size_t end = text.find('\n');          // where it ends: its LF, or npos for the last line
  for (size_t p : places) {
    if (!lines.empty() && p < end) continue;  // a word never holds an LF: the line is taken
    while (end != std::string_view::npos && end < p) {
      at = {end + 1, at.line + 1};
      end = text.find('\n', at.offset);
    }
    lines.push_back(at);
  }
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

}  // namespace tavlen
