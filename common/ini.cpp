/*
 * Reads INI text two ways. ParseIni and ReadIniFile turn it into IniContent, with keys before the
 * first group kept apart from the groups, which stay in file order. IniFile keeps each line's raw
 * bytes with its own end and parses a line again with ParseLine whenever a key is read or set.
 * Close writes all lines back only after WriteKey changed one, and only to the path that Open or
 * Create set.
 */
#include "common/ini.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "common/text.h"
#include "platform/platform.h"

namespace tavlen {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool HasUtf8Mark(std::string_view bytes) { return bytes.size() > 2 && bytes.substr(0, 3) == kUtf8Mark; }

// Calls line(text, end) for each line; a line ends at CR, LF or CR LF.
template <typename F>
void ForEachLine(std::string_view text, F line) {
  size_t start = 0;
  while (start < text.size()) {
    size_t stop = text.find_first_of("\r\n", start);
    if (stop == std::string_view::npos) {
      line(text.substr(start), std::string_view());
      return;
    }
    size_t next = stop + 1;
    // A CR directly followed by LF is one end, so "a\r\nb" gives "a" with end "\r\n", then "b"
    // with an empty end; text ending in a line end yields no empty last line.
    if (text[stop] == '\r' && next < text.size() && text[next] == '\n') ++next;
    line(text.substr(start, stop - start), text.substr(stop, next - stop));
    start = next;
  }
}

enum class LineKind { kNone, kGroup, kKey };

struct Parsed {
  LineKind kind = LineKind::kNone;
  std::string name;
  std::string value;
};

Parsed ParseLine(std::string_view line) {
  Parsed p;
  size_t b = line.find_first_not_of(" \t");
  if (b == std::string_view::npos) return p;
  line.remove_prefix(b);
  if (line[0] == ';') return p;
  if (line[0] == '[') {
    std::string_view name = line.substr(1);
    p.kind = LineKind::kGroup;
    // Without a "]" the name runs to the line end, so "[profile:web" names "profile:web".
    p.name = std::string(name.substr(0, name.find(']')));
    return p;
  }
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return p;
  std::string_view name = line.substr(0, eq);
  size_t e = name.find_last_not_of(" \t");
  p.kind = LineKind::kKey;
  // A line starting with "=" gives a key with an empty name.
  p.name = std::string(name.substr(0, e == std::string_view::npos ? 0 : e + 1));
  p.value = Strip(line.substr(eq + 1));
  return p;
}

bool ReadWhole(const std::string& path, std::string& bytes) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;  // a folder, or a pipe that would wait
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

IniContent ParseIni(std::string_view bytes) {
  std::string text;
  // With the mark the bytes are decoded and narrowed, so code points above 255 become "?".
  if (HasUtf8Mark(bytes)) text = NarrowUtf8(bytes.substr(3));
  else text = std::string(bytes);
  IniContent content;
  ForEachLine(text, [&](std::string_view line, std::string_view) {
    Parsed p = ParseLine(line);
    if (p.kind == LineKind::kGroup) content.groups.push_back({std::move(p.name), {}});
    else if (p.kind == LineKind::kKey && content.groups.empty()) content.top_keys.emplace_back(std::move(p.name), std::move(p.value));
    else if (p.kind == LineKind::kKey) content.groups.back().keys.emplace_back(std::move(p.name), std::move(p.value));
  });
  return content;
}

bool ReadIniFile(const std::string& path, IniContent& content) {
  content = IniContent();
  std::string bytes;
  if (!ReadWhole(path, bytes)) return false;
  content = ParseIni(bytes);
  return true;
}

bool IniFile::Open(const std::string& path) {
  *this = IniFile();
  std::string bytes;
  if (!ReadWhole(path, bytes)) return false;
  path_ = path;
  std::string_view rest = bytes;
  if (HasUtf8Mark(rest)) {
    bom_ = std::string(kUtf8Mark);
    utf8_ = true;
    rest.remove_prefix(3);
  }
  // Lines are stored undecoded with their own ends, so Close writes unchanged lines back byte for
  // byte.
  ForEachLine(rest, [&](std::string_view line, std::string_view end) { lines_.push_back({std::string(line), std::string(end)}); });
  return true;
}

bool IniFile::Create(const std::string& path) {
  *this = IniFile();
  // Only a plain file is made or emptied: opening a pipe for writing would wait for a reader.
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  // lines_ stays empty and changed_ false, so Close writes nothing unless a key is set; the
  // truncated file already exists.
  path_ = path;
  return true;
}

std::string IniFile::ReadKey(std::string_view name) const {
  for (const Line& line : lines_) {
    Parsed p = ParseLine(utf8_ ? NarrowUtf8(line.raw) : line.raw);
    // Only keys before the first group line count; a matching key inside a group is never
    // returned.
    if (p.kind == LineKind::kGroup) break;
    if (p.kind == LineKind::kKey && EqualsNoCase(p.name, name)) return p.value;
  }
  return "";
}

void IniFile::WriteKey(std::string_view name, std::string_view value) {
  std::string raw = std::string(name) + " = " + std::string(value);
  // After Open found the mark the lines are UTF-8, so the new line is encoded from Latin-1 to
  // match them.
  if (utf8_) raw = Latin1ToUtf8(raw);
  changed_ = true;
  size_t at = 0;
  for (; at < lines_.size(); ++at) {
    Parsed p = ParseLine(utf8_ ? NarrowUtf8(lines_[at].raw) : lines_[at].raw);
    if (p.kind == LineKind::kGroup) break;
    if (p.kind == LineKind::kKey && EqualsNoCase(p.name, name)) {
      // Only the first matching line is replaced, its end becoming CR LF; later duplicates stay.
      lines_[at] = {raw, "\r\n"};
      return;
    }
  }
  // at is the first group line or the end; a last line without end, say "a = 1", gets CR LF first,
  // else the new line would join it when written.
  if (at > 0 && lines_[at - 1].end.empty()) lines_[at - 1].end = "\r\n";
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{raw, "\r\n"});
}

bool IniFile::Close() {
  bool ok = true;
  // path_ is empty until Open or Create succeeds, so an unopened object writes nothing.
  if (changed_ && !path_.empty()) {
    std::string bytes = bom_;
    for (const Line& line : lines_) bytes += line.raw + line.end;
    ok = platform::ReplaceFileContents(path_, bytes);
  }
  *this = IniFile();
  return ok;
}

}  // namespace tavlen
