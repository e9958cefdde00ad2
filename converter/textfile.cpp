#include "converter/textfile.h"

#include <cstdio>
#include <string_view>

#include "common/text.h"
#include "platform/platform.h"

namespace tavlen {

std::string LoadTextFile(const std::string& path) {
  int64_t size = platform::FileSize(path);
  if (size <= 0) return "";
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "";
  std::string bytes(static_cast<size_t>(size), '\0');
  size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  bytes.resize(got);
  auto cut_at_zero = [](std::string_view s) { return std::string(s.substr(0, s.find('\0'))); };
  std::string_view v(bytes);
  if (v.substr(0, 2) == "\xFF\xFE") {
    std::string out;
    for (size_t i = 2; i + 1 < v.size(); i += 2) {
      unsigned code = static_cast<unsigned char>(v[i]) | (static_cast<unsigned char>(v[i + 1]) << 8);
      if (code == 0) break;
      if (code >= 0xDC00 && code <= 0xDFFF) continue;  // second half of a pair: one "?" already
      out += code <= 255 ? static_cast<char>(code) : '?';
    }
    return out;
  }
  if (v.substr(0, 3) == "\xEF\xBB\xBF") return NarrowUtf8(cut_at_zero(v.substr(3)));
  if (v.substr(0, 2) == "\xFE\xFF") return cut_at_zero(v.substr(2));
  if (v.substr(0, 4) == std::string_view("\0\0\xFE\xFF", 4)) return cut_at_zero(v.substr(4));
  return cut_at_zero(v);
}

}  // namespace tavlen
