// Line and word tests for the passes over whole program texts, done in place: no line is
// copied, lower-cased or stripped into a string of its own to be tested.
#pragma once
#include <cstring>
#include <string>
#include <string_view>

#include "common/text.h"

namespace tavlen::scan {

// Calls visit for each line that an LF ends, in order, without its LF. With take_rest, a
// non-empty rest after the last LF is visited as one more line.
template <typename Visit>
void ForEachLine(std::string_view text, bool take_rest, Visit visit) {
  size_t start = 0;
  for (size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n', start)) {
    visit(text.substr(start, lf - start));
    start = lf + 1;
  }
  if (take_rest && start < text.size()) visit(text.substr(start));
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
    if (LowerChar(c) != lower[j]) return false;
    ++j;
  }
  return j == lower.size();
}

// Removes every CR that directly precedes an LF, in place: text becomes what
// ReplaceString(text, "\r\n", "\n") gives.
inline void DropCrBeforeLf(std::string& text) {
  size_t cr = text.find("\r\n");
  if (cr == std::string::npos) return;
  char* const data = text.data();
  size_t to = cr;  // where the next kept byte goes
  while (cr != std::string::npos) {
    const size_t next = text.find("\r\n", cr + 2);
    const size_t from = cr + 1;  // the LF and what follows it up to the next CR LF
    const size_t until = next == std::string::npos ? text.size() : next;
    std::memmove(data + to, data + from, until - from);
    to += until - from;
    cr = next;
  }
  text.resize(to);
}

// Lines written over the text they are read from, front to back: each line added must lie in
// the text at or after where the line before it ended (a line read from it, or a part of
// one), and goes there with an LF. So a pass that keeps or shortens lines needs no second text.
class LinesInPlace {
 public:
  explicit LinesInPlace(std::string& text) : text_(text) {}
  // The text's storage, as a view for reading its lines.
  std::string_view Text() const { return text_; }
  void Add(std::string_view line) {
    char* to = text_.data() + at_;
    if (line.data() != to) std::memmove(to, line.data(), line.size());
    at_ += line.size();
    text_[at_++] = '\n';
  }
  // The text cut to the lines written.
  void Finish() { text_.resize(at_); }

 private:
  std::string& text_;
  size_t at_ = 0;  // where the next line goes
};

}  // namespace tavlen::scan
