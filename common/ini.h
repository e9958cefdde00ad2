// The INI facility both programs share: a reader for Tavlen.ini's groups and keys, and a
// small reader and writer of the keys that stand before the first group (Kestrel.ini).
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavlen {

// A file's content as the reader sees it. Lines end with CR, LF or CR LF; blanks and tabs at
// the start of a line are skipped; empty lines and lines beginning with ";" are ignored; a
// line beginning with "[" names a group (up to the first "]", else to the line end); any
// other line holding "=" is a key: the name up to the first "=" without trailing blanks and
// tabs, the value after it without blanks and tabs at both ends. A line without "=" is no key.
// Names and values are single bytes; a UTF-8 byte-order mark makes them decoded and narrowed.
struct IniGroup {
  std::string name;
  std::vector<std::pair<std::string, std::string>> keys;  // in file order, duplicates kept
};
struct IniContent {
  std::vector<std::pair<std::string, std::string>> top_keys;  // before the first group line
  std::vector<IniGroup> groups;                               // in file order, duplicates kept
};

IniContent ParseIni(std::string_view bytes);
// Reads path whole into content; false (content empty) when the file cannot be read.
bool ReadIniFile(const std::string& path, IniContent& content);

// An INI file opened to read and set keys outside any group. Setting a key rewrites only its
// own line (or adds one before the first group); every other line is written back as read.
class IniFile {
 public:
  // Reads an existing file; false when it cannot be opened.
  bool Open(const std::string& path);
  // Creates the file anew, empty at once; false when it cannot be created.
  bool Create(const std::string& path);
  // The value of the first key outside any group whose name equals name in any letter
  // case; "" when there is none.
  std::string ReadKey(std::string_view name) const;
  // Sets that key to value, written as name, " = ", value and CR LF; added when missing.
  void WriteKey(std::string_view name, std::string_view value);
  // Writes the file back when a key was set, whole or not at all; false when that write
  // failed, the file then left as it was.
  bool Close();

 private:
  struct Line {
    std::string raw;  // the line's bytes as read, without its end
    std::string end;  // "\r\n", "\n", "\r" or "" for a last line without end
  };
  std::string path_;
  std::string bom_;
  bool utf8_ = false;
  bool changed_ = false;
  std::vector<Line> lines_;
};

}  // namespace tavlen
