/*
 * Byte-string helpers that treat each char as one Latin-1 character: case folding and comparison,
 * trimming, search, replace and field splitting with 1-based positions, number parsing with "$"
 * and "%" prefixes, and conversion between UTF-8 and single bytes.
 */
#include "common/text.h"

namespace tavlen {

char LowerChar(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  // A to Z and the range 0xC0 to 0xDE except 0xD7 move up by 32; 0xC9 becomes 0xE9.
  if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7)) return static_cast<char>(u + 32);
  return c;
}

std::string LCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerChar(c);
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerChar(a[i]) != LowerChar(b[i])) return false;
  return true;
}

std::string Trim(std::string_view text) {
  // Only blanks are removed; tabs stay, unlike in Strip.
  size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  return std::string(text.substr(b, e - b));
}

std::string Strip(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  return std::string(text.substr(b, e - b));
}

std::string ReplaceString(std::string_view text, std::string_view what, std::string_view with) {
  // An empty what would match everywhere without advancing, so the text is returned unchanged.
  if (what.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  for (;;) {
    size_t hit = text.find(what, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(with);
    // Search resumes after the match, so matches do not overlap: "aaa" with "aa" replaced by "b"
    // gives "ba".
    pos = hit + what.size();
  }
  out.append(text.substr(pos));
  return out;
}

long CountString(std::string_view text, std::string_view what) {
  if (text.empty() || what.empty()) return 0;
  long n = 0;
  for (size_t pos = text.find(what); pos != std::string_view::npos; pos = text.find(what, pos + what.size())) ++n;
  return n;
}

std::string StringField(std::string_view text, long n, char separator) {
  // Fields count from 1 and asking past the last gives "", so field 2 of "a,b,c" is "b" and field
  // 4 is "".
  if (n < 1) return "";
  size_t start = 0;
  for (long i = 1; i < n; ++i) {
    size_t hit = text.find(separator, start);
    if (hit == std::string_view::npos) return "";
    start = hit + 1;
  }
  size_t end = text.find(separator, start);
  if (end == std::string_view::npos) end = text.size();
  return std::string(text.substr(start, end - start));
}

size_t FindString(std::string_view text, std::string_view what, size_t start) {
  // start and the result count from 1, 0 meaning not found: "c" in "abcabc" from 4 searches from
  // index 3 and returns 6.
  if (what.empty() || start < 1 || start > text.size()) return 0;
  size_t hit = text.find(what, start - 1);
  return hit == std::string_view::npos ? 0 : hit + 1;
}

long long Val(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int base = 10;
  // Only one prefix is read, after the sign: "-$1F" gives -31.
  if (i < text.size() && text[i] == '$') base = 16, ++i;
  else if (i < text.size() && text[i] == '%') base = 2, ++i;
  unsigned long long value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else break;
    // A digit too large for the base ends the number, so "%102" gives 2 and "12ab" gives 12.
    if (digit >= base) break;
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
  }
  return negative ? static_cast<long long>(0 - value) : static_cast<long long>(value);
}

std::string NarrowUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    unsigned long cp;
    size_t len;
    if (c < 0x80) cp = c, len = 1;
    else if ((c & 0xE0) == 0xC0) cp = c & 0x1F, len = 2;
    else if ((c & 0xF0) == 0xE0) cp = c & 0x0F, len = 3;
    else if ((c & 0xF8) == 0xF0) cp = c & 0x07, len = 4;
    else { out.push_back('?'); ++i; continue; }  // a stray continuation or invalid lead byte
    // A sequence cut off at the end gives one "?" and ends the output.
    if (i + len > utf8.size()) { out.push_back('?'); break; }
    bool valid = true;
    for (size_t k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(utf8[i + k]);
      if ((cc & 0xC0) != 0x80) { valid = false; break; }
      cp = (cp << 6) | (cc & 0x3F);
    }
    // After a bad continuation byte only the lead byte is skipped, so the next byte is decoded
    // anew.
    if (!valid) { out.push_back('?'); ++i; continue; }
    // Code points above 255 have no single byte; "\xC3\xA9" becomes 0xE9.
    out.push_back(cp > 255 ? '?' : static_cast<char>(cp));
    i += len;
  }
  return out;
}

std::string Latin1ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80) out.push_back(ch);
    else {
      // Each byte of 0x80 or above takes two bytes, 0xE9 becoming 0xC3 0xA9, which NarrowUtf8
      // turns back.
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace tavlen
