// Text words shared by every part of the system. All text is single bytes in the
// ISO-8859-1 code page: a byte is its own code point.
#pragma once
#include <string>
#include <string_view>

namespace tavlen {

// Lower-cases by the code page's rules: A-Z and 0xC0-0xDE except 0xD7.
char LowerChar(char c);
std::string LCase(std::string_view text);
// True when a, lower-cased, equals b, lower-cased.
bool EqualsNoCase(std::string_view a, std::string_view b);

// Blanks (32) removed at both ends; tabs stay.
std::string Trim(std::string_view text);
// Blanks and tabs removed at both ends.
std::string Strip(std::string_view text);

// Every occurrence of what, left to right, without overlap; an empty what changes nothing.
std::string ReplaceString(std::string_view text, std::string_view what, std::string_view with);
// Non-overlapping occurrences; 0 when either text is empty.
long CountString(std::string_view text, std::string_view what);
// The n-th field (1-based) between separators; empty beyond the last.
std::string StringField(std::string_view text, long n, char separator = '\n');
// 1-based position of what in text from position start on; 0 when not found.
size_t FindString(std::string_view text, std::string_view what, size_t start = 1);

// A number text: leading blanks and tabs skipped, optional sign, "$" hexadecimal,
// "%" binary, else decimal; reading stops at the first character that does not fit.
long long Val(std::string_view text);

// UTF-8 decoded and narrowed by code point; code points above 255 become "?".
std::string NarrowUtf8(std::string_view utf8);
// Each byte as its code point in UTF-8.
std::string Latin1ToUtf8(std::string_view text);

}  // namespace tavlen
