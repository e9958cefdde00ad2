/*
 * Reads a whole file into one string of single bytes and writes one back. LoadTextFile checks the
 * file's leading byte-order mark and hands the rest to UpToZero, NarrowUtf16Le or NarrowUtf8, so
 * the text stops at its first zero. SaveTextFile passes the text to platform::ReplaceFileContents.
 */
#include "converter/textfile.h"

#include <cstdio>
#include <new>

#include "common/text.h"
#include "platform/platform.h"

namespace tavlen {
namespace {

std::string UpToZero(const std::string& bytes, size_t from) {
  size_t end = bytes.find('\0', from);
  return bytes.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

// UTF-16 little-endian up to the first zero character, converted to the ANSI code page.
std::string NarrowUtf16Le(const std::string& bytes, size_t from) {
  std::u16string units;
  // Pairs of bytes, low byte first; an odd last byte is left out.
  for (size_t i = from; i + 1 < bytes.size(); i += 2) {
    char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8));
    if (unit == 0) break;
    units += unit;
  }
  return platform::AnsiFromUtf16(units);
}

bool StartsWith(const std::string& bytes, const char* mark, size_t n) { return bytes.compare(0, n, mark, n) == 0; }

}  // namespace

std::string LoadTextFile(const std::string& path) {
  int64_t size = platform::FileSize(path);
  if (size <= 0) return "";
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "";
  std::string bytes;
  try {
    bytes.resize(static_cast<size_t>(size));
  } catch (const std::exception&) {
    std::fclose(f);
    return "";
  }
  size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  // A short read keeps only the bytes actually read.
  bytes.resize(got);

  if (StartsWith(bytes, "\xFF\xFE", 2)) return NarrowUtf16Le(bytes, 2);
  if (StartsWith(bytes, "\xEF\xBB\xBF", 3)) return NarrowUtf8(UpToZero(bytes, 3));
  if (StartsWith(bytes, "\xFE\xFF", 2)) return UpToZero(bytes, 2);
  // The mark's two zero bytes need the explicit length n, since a char pointer alone would end at
  // the first zero.
  if (StartsWith(bytes, "\0\0\xFE\xFF", 4)) return UpToZero(bytes, 4);
  return UpToZero(bytes, 0);
}

void SaveTextFile(const std::string& text, const std::string& path) {
  // All or nothing: a failed write leaves whatever file was there.
  platform::ReplaceFileContents(path, text);
}

}  // namespace tavlen
