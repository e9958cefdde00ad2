#include "converter/tokenstream.h"

#include <algorithm>

#include "common/text.h"

namespace tavlen {

namespace {

inline char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The offset of the first place at or after from where text, with A to Z lower-cased, holds
// lower (lower-case, non-empty); npos when there is none. The candidates are the places of
// lower's first character in either case, found by a plain search for each.
size_t FindNoCase(std::string_view text, std::string_view lower, size_t from) {
  const char first = lower[0];
  const char upper = first >= 'a' && first <= 'z' ? static_cast<char>(first - 'a' + 'A') : first;
  size_t at_lower = text.find(first, from);
  size_t at_upper = upper == first ? std::string_view::npos : text.find(upper, from);
  while (at_lower != std::string_view::npos || at_upper != std::string_view::npos) {
    size_t p = std::min(at_lower, at_upper);
    if (p + lower.size() > text.size()) return std::string_view::npos;
    size_t j = 1;
    while (j < lower.size() && Lower(text[p + j]) == lower[j]) ++j;
    if (j == lower.size()) return p;
    if (p == at_lower) at_lower = text.find(first, p + 1);
    else at_upper = text.find(upper, p + 1);
  }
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
