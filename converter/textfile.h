// Whole-file text reading and writing in the program's single-byte form.
#pragma once
#include <string>

namespace tavlen {

// The whole file as single bytes: a UTF-8 or UTF-16 LE byte-order mark is decoded and narrowed
// by code point ("?" above 255), other text is taken as it is; the text ends at the first zero.
// "" when the file is missing, a folder, empty, unreadable or too large to hold.
std::string LoadTextFile(const std::string& path);
// Creates or replaces the file with exactly the bytes of text, whole or not at all: when it
// cannot be written the file is left as it was, silently.
void SaveTextFile(const std::string& text, const std::string& path);

}  // namespace tavlen
