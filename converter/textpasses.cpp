#include "converter/textpasses.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <unordered_map>
#include <vector>

#include "common/text.h"
#include "converter/textfile.h"
#include "converter/textscan.h"
#include "converter/tokenpasses/passtext.h"
#include "converter/tokenstream.h"
#include "platform/platform.h"

namespace tavlen {
namespace {

using scan::ForEachLine;
using scan::KeyStartsWith;

// Whether text, put after "TVL_Label_", still makes one JavaScript name.
bool MakesLabelName(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    const bool ascii_name =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
    if (!ascii_name && static_cast<unsigned char>(c) < 0x80) return false;
  }
  return true;
}

// A keyword that makes a statement on its own («Next : x = 1»): first on its line before a ":",
// it is no label.
bool IsStatementKeyword(std::string_view name) {
  static constexpr std::string_view kWords[] = {
      "break",          "compilerdefault", "compilerelse",   "compilerendif",  "compilerendselect",
      "continue",       "datasection",     "default",        "disableasm",     "disabledebugger",
      "disableexplicit", "else",           "enableasm",      "enabledebugger", "enableexplicit",
      "end",            "enddatasection",  "endenumeration", "endif",          "endimport",
      "endinterface",   "endmacro",        "endprocedure",   "endselect",      "endstructure",
      "endstructureunion", "endwith",      "fakereturn",     "forever",        "next",
      "procedurereturn", "repeat",         "return",         "wend"};
  for (std::string_view word : kWords)
    if (word.size() == name.size() && EqualsNoCase(name, word)) return true;
  return false;
}

// Where include files live: the temporary folder for the editor's copy, else the source's folder.
std::string IncludeFolder(const Run& run) {
  if (!run.TempSourceFile.empty()) return platform::TempFolder();
  size_t cut = run.SourceFile.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : run.SourceFile.substr(0, cut + 1);
}

// Where text's line begins that lies count lines after the one beginning at from: after the
// count-th LF from from on; npos when the text holds fewer. The LFs are found 16 bytes at a time.
size_t AfterLfs(std::string_view text, size_t from, size_t count) {
  if (count == 0) return from;
  const char* const data = text.data();
  const size_t size = text.size();
  size_t p = from;
#ifdef TAVLEN_TEXTSCAN_SSE2
  const __m128i lf = _mm_set1_epi8('\n');
  for (; size - p >= 16; p += 16) {
    // Lines are many bytes long, so the few LFs of a block are counted one by one.
    for (unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(
             _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p)), lf)));
         ends != 0; ends &= ends - 1)
      if (--count == 0) return p + static_cast<size_t>(std::countr_zero(ends)) + 1;
  }
#endif
  for (; p < size; ++p)
    if (data[p] == '\n' && --count == 0) return p + 1;
  return std::string_view::npos;
}

}  // namespace

std::string RemoveBlanks(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != ' ' && c != '\t') out += c;
  return out;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

std::string RemoveMacroAndCommentBlocks(Run& run, const std::string& code) {
  return RemoveMacroAndCommentBlocks(run, std::string(code));
}

namespace {

// Writes over code, trimmed, the non-empty lines that lie outside the blocks whose edges
// edge(trimmed line) tells: 1 for a line that opens one, -1 for one that closes it, 0 for
// neither; an edge line goes too. Only the lines that marks picks out are read one by one,
// and marks must pick out every line that is an edge, empty or not trimmed; the lines between
// are taken as they are.
template <class Edge>
void KeepLinesOutsideBlocks(std::string& code, const scan::LineMarks& marks, Edge edge) {
  scan::LinesInPlace out(code);
  bool skipping = false;
  scan::ForEachMarkedLine(
      out.Text(), marks,
      [&](std::string_view lines) {
        if (!skipping) out.Add(lines);
      },
      [&](std::string_view raw) {
        const std::string_view line = scan::TrimBlanks(raw);
        if (const int edges = edge(line)) skipping = edges > 0;
        else if (!line.empty() && !skipping) out.Add(line);
      });
  out.Finish();
}

}  // namespace

std::string RemoveMacroAndCommentBlocks(Run&, std::string&& code) {
  // The source as read may end without a line end; that last line is kept, as if it had one.
  if (!code.empty() && code.back() != '\n') code += '\n';
  // A line that begins with no blank, tab or first letter of the words and ends in no blank
  // stays as it is, or goes within a block.
  static constexpr scan::LineMarks kMarks{{'t', 'm', 'e'}, true, true, true, false};
  KeepLinesOutsideBlocks(code, kMarks, [](std::string_view line) {
    // A line whose first letter begins none of the words is tested no further.
    switch (scan::KeyStart(line)) {
      case 't':
        if (KeyStartsWith(line, "tvl_converter_begin_comment")) return 1;
        if (KeyStartsWith(line, "tvl_converter_end_comment")) return -1;
        break;
      case 'm':
        if (KeyStartsWith(line, "macro")) return 1;
        break;
      case 'e':
        if (KeyStartsWith(line, "endmacro")) return -1;
        break;
    }
    return 0;
  });
  return std::move(code);
}

std::string ResolveIncludes(Run& run, const std::string& code) { return ResolveIncludes(run, std::string(code)); }

std::string ResolveIncludes(Run& run, std::string&& code) {
  struct Include {
    const std::string* Content;  // the file's text (CR LF as LF), or "" for a keyword without a name
    int Line;
  };
  static const std::string kNothing;
  // CR LF reads as LF: the pass reads a copy without those CRs, and the result is written over
  // code's own storage, which it fits as a rule.
  const std::unique_ptr<char[]> copy(new char[code.size() + 16]);
  const std::string_view text(copy.get(), scan::CopyDroppingCrBeforeLf(copy.get(), code));
  std::vector<Include> includes;
  std::unordered_map<std::string, std::string> texts;  // path -> text, for this pass only
  const std::string folder = IncludeFolder(run);

  // The include statements: a keyword, perhaps "(", then the token that names the file (or
  // the line's end). Only the lines holding the keyword need reading.
  enum { kIdle, kAfterKeyword, kAfterParenthesis } state = kIdle;
  WalkLinesHolding(text, {"includefile"}, [&](std::string_view token, TokenKind kind, int line) {
    if (state == kIdle) {
      if (kind == PBSC_Identifier && (EqualsNoCase(token, "xincludefile") || EqualsNoCase(token, "includefile")))
        state = kAfterKeyword;
      return state != kIdle;
    }
    if (state == kAfterKeyword && token == "(") {
      state = kAfterParenthesis;
      return true;
    }
    state = kIdle;
    const std::string* content = &kNothing;
    if (kind != PBSC_NewLine) {
      // A file named again is not read again: the pass takes each file's text once. A source
      // may name its subfolders with either separator ("sub\part.pbi"): both are read as the
      // platform's own.
      std::string path = folder + ReplaceString(token, "\"", "");
      for (size_t i = folder.size(); i < path.size(); ++i)
        if (path[i] == '/' || path[i] == '\\') path[i] = platform::kSeparator;
      auto [loaded, fresh] = texts.try_emplace(path);
      if (fresh) loaded->second = ReplaceString(LoadTextFile(path), "\r\n", "\n");
      content = &loaded->second;
    }
    includes.push_back({content, line});
    return false;
  });

  // Each line that an LF ends, in order; an include statement's line gives way to the file's
  // text (of the last include found on it); empty lines are left out.
  std::stable_sort(includes.begin(), includes.end(),
                   [](const Include& a, const Include& b) { return a.Line < b.Line; });
  size_t size = text.size();
  for (const Include& inc : includes) size += inc.Content->size() + 1;
  // The lines kept as they are, one after the other, are written together, as one run; the
  // lines between two statements' lines are looked at only where they are empty.
  scan::LinesAppended out(code, text, size);
  static constexpr scan::LineMarks kEmpty{{}, false, true, false, false};
  auto keep_lines = [&](size_t from, size_t to) {
    scan::ForEachMarkedLine(
        text.substr(from, to - from), kEmpty, [&](std::string_view lines) { out.AddLine(lines); },
        [](std::string_view) {});
  };
  size_t pos = 0;  // where line number begins
  size_t number = 1;
  size_t next = 0;
  while (next < includes.size() && includes[next].Line < 1) ++next;  // on no line
  while (next < includes.size()) {
    const size_t line = static_cast<size_t>(includes[next].Line);
    const size_t begin = AfterLfs(text, pos, line - number);
    const size_t lf = begin == std::string_view::npos ? begin : text.find('\n', begin);
    if (lf == std::string_view::npos) break;  // the statement stands on no line that an LF ends
    keep_lines(pos, begin);
    // The text of the last include on the line stands for it.
    std::string_view file;
    while (next < includes.size() && static_cast<size_t>(includes[next].Line) == line) file = *includes[next++].Content;
    if (!file.empty()) {
      out.Add(file);
      out.Add("\n");
    }
    pos = lf + 1;
    number = line + 1;
  }
  keep_lines(pos, text.size());
  out.Finish();
  return std::move(code);
}

namespace {

// Token texts, each followed by a blank, written into out's own storage. The storage is
// reserved once up front (grown only if the texts need more); its size runs a little ahead of
// what is written, so that no more of it is touched than the texts fill, and is cut to what
// was written by Finish. A short text is copied in one fixed-size move.
class SpacedTexts {
 public:
  // read: the text that Add's texts are views into, as a rule.
  SpacedTexts(std::string& out, std::string_view read, size_t expected)
      : out_(out),
        read_(reinterpret_cast<uintptr_t>(read.data())),
        movable_(read.size() >= kShort ? read.size() - kShort + 1 : 0) {
    out_.reserve(expected + kSlack);
    at_ = end_ = out_.data();
  }

  void Add(std::string_view text) {
    if (static_cast<size_t>(end_ - at_) < text.size() + kSlack) Grow(text.size());
    // The move may read past the text's end only where the text read goes on.
    if (text.size() <= kShort && reinterpret_cast<uintptr_t>(text.data()) - read_ < movable_) {
      char bytes[kShort];  // the text and what follows it, moved whole
      std::memcpy(bytes, text.data(), kShort);
      std::memcpy(at_, bytes, kShort);
    } else {
      std::memcpy(at_, text.data(), text.size());
    }
    at_ += text.size();
    *at_++ = ' ';
  }
  // A NewLine's LF and its blank.
  void AddLineEnd() {
    if (static_cast<size_t>(end_ - at_) < kSlack) Grow(0);
    at_[0] = '\n';
    at_[1] = ' ';
    at_ += 2;
  }
  void Finish() { out_.resize(static_cast<size_t>(at_ - out_.data())); }

 private:
  static constexpr size_t kShort = 16;
  static constexpr size_t kSlack = kShort + 1;  // room for a fixed-size move and a blank
  static constexpr size_t kAhead = size_t{1} << 20;
  void Grow(size_t more) {
    const size_t used = static_cast<size_t>(at_ - out_.data());
    const size_t needed = used + more + kSlack;
    if (needed > out_.capacity()) out_.reserve(std::max(out_.capacity() * 2, needed));
    out_.resize(std::min(out_.capacity(), needed + kAhead));
    at_ = out_.data() + used;
    end_ = out_.data() + out_.size();
  }

  std::string& out_;
  const uintptr_t read_;  // where the text read begins
  const size_t movable_;  // the texts that begin less than this after it can be moved whole
  char* at_;              // where the next text goes
  char* end_;             // the end of the storage
};

// A hash that takes a view as well as a string, so a name is looked up where it stands.
struct ViewHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

}  // namespace

std::string ConvertDataSections(Run&, const std::string& code) {
  std::string labels, first_label, data, body;
  long items = 0;

  // The tokens straight from the tokenizer (CR LF read as LF), with the kind and text of the
  // two before the current one, as a walk over the token list sees them.
  std::string without_cr;
  std::string_view text = code;
  if (code.find('\r') != std::string::npos) {
    without_cr = code;
    scan::DropCrBeforeLf(without_cr);
    text = without_cr;
  }
  Tokenizer tokenizer;
  tokenizer.SetTextView(text);
  struct Tok {
    std::string_view text;
    TokenKind kind = PBSC_Other;
  };
  Tok cur, prev, before_prev;  // the current token and the two before it
  long read = 0;               // tokens read so far
  auto step = [&] {
    if (!tokenizer.HasMoreTokens()) return false;
    before_prev = prev;
    prev = cur;
    cur.text = tokenizer.NextTokenView();
    cur.kind = tokenizer.GetKind();
    ++read;
    return true;
  };
  auto is_other = [](const Tok& t, char c) { return t.kind == PBSC_Other && t.text.size() == 1 && t.text[0] == c; };
  SpacedTexts spaced(body, text, text.size() + text.size() / 2);  // each token and a blank

  // Every ":" ends a label, a statement separator too («a = 1 : b = 2» gives one for «1»),
  // except where the line would break the script or a label: a separator after a token that
  // makes no name (a string, a ")"), and one after the name of a label already seen, whose
  // index it would overwrite («Restore Names : Read x» after the data section).
  std::unordered_set<std::string, ViewHash, std::equal_to<>> seen_labels;
  char number[24];
  while (step()) {
    if (cur.kind == PBSC_Other) {
      if (read > 1 && cur.text.size() == 1 && cur.text[0] == ':') {
        const std::string_view name = prev.text;
        bool line = true;
        // A label is a name first on its line, directly followed by ":".
        // Only a label sets where reading starts: a separator between statements does not.
        const bool label = prev.kind == PBSC_Identifier && (read == 2 || before_prev.kind == PBSC_NewLine) &&
                           !IsStatementKeyword(name);
        if (label) {
          line = MakesLabelName(name);  // a constant first on its line («#A : #B») is none
          if (line) seen_labels.emplace(name);
        } else {
          line = prev.kind != PBSC_NewLine && MakesLabelName(name) && !seen_labels.count(name);
        }
        if (line) {
          const size_t digits = static_cast<size_t>(std::to_chars(number, number + sizeof number, items).ptr - number);
          labels.append("var TVL_Label_").append(name).append(" = ").append(number, digits).append("\r\n");
          if (label && first_label.empty())
            first_label.append("cCommonTVL_Global_Label = TVL_Label_").append(name).append("\r\n");
        }
      }
    } else if (cur.kind == PBSC_Identifier && cur.text.size() == 4 && EqualsNoCase(cur.text, "data") &&
               (read == 1 || prev.kind == PBSC_NewLine || is_other(prev, ':'))) {
      // A statement begins first on its line or after a ":" separator.
      if (data.empty()) data = "cCommonTVL_DataArray=[";
      while (step()) {
        if (is_other(cur, '.')) {  // the type letter goes with it
          step();
          step();
        }
        // A line that ends in "," (or another operator that continues a line, as the
        // token passes read it) goes on with the next: «Data.i 2, 3,» LF «5, 7».
        if (cur.kind == PBSC_NewLine && passtext::ContinuesLine(prev.text)) {
          spaced.AddLineEnd();
          continue;
        }
        if (cur.kind == PBSC_NewLine || is_other(cur, ':')) {  // the statement ends
          ++items;
          data += ',';
          break;
        }
        if (cur.kind == PBSC_Comment) {  // a comment is no item: it stays in the program
          spaced.Add(cur.text);
          continue;
        }
        if (is_other(cur, ',')) ++items;
        data += cur.text;
      }
    }
    if (cur.text.size() == 1 && cur.text[0] == '\n') spaced.AddLineEnd();  // a NewLine: a constant
    else if (!cur.text.empty()) spaced.Add(cur.text);
  }
  spaced.Finish();

  if (data.empty()) return body;
  if (data.back() == ',') data.pop_back();
  data += ']';
  // The body moves up in its own storage rather than into a copy.
  std::string head;
  head.reserve(labels.size() + first_label.size() + data.size() + 6);
  head.append(labels).append("\r\n").append(first_label).append("\r\n").append(data).append("\r\n");
  body.insert(0, head);
  return body;
}

std::string StripDataSections(Run& run, const std::string& code) { return StripDataSections(run, std::string(code)); }

std::string StripDataSections(Run& run, std::string&& code) {
  // The files of IncludeBinary: the token after the keyword, when it is a string.
  bool after_keyword = false;
  WalkLinesHolding(code, {"includebinary"}, [&](std::string_view token, TokenKind kind, int) {
    if (after_keyword) {
      after_keyword = false;
      if (kind == PBSC_String) run.BinaryFiles.push_back(ReplaceString(token, "\"", ""));
      return false;
    }
    after_keyword = kind == PBSC_Identifier && EqualsNoCase(token, "includebinary");
    return after_keyword;
  });

  // The lines that stay, written over the text once the walk above has read it. A line that
  // begins with no blank, tab or first letter of the words and ends in no blank stays as it
  // is, or goes within a section.
  static constexpr scan::LineMarks kMarks{{'d', 'e'}, true, true, true, false};
  KeepLinesOutsideBlocks(code, kMarks, [](std::string_view line) {
    const char first = scan::KeyStart(line);
    if (first == 'd' && KeyStartsWith(line, "datasection")) return 1;
    if (first == 'e' && KeyStartsWith(line, "enddatasection")) return -1;
    return 0;
  });
  return std::move(code);
}

void AnalyzeCompilerInfos(Run& run, const std::string& code) {
  // A profile's name is the first string after its word, wherever that string stands.
  bool expecting_name = false;
  WalkLinesHolding(code, {"tvl_converter_"}, [&](std::string_view token, TokenKind kind, int) {
    if (kind == PBSC_Identifier) {
      if (EqualsNoCase(token, "tvl_converter_setprofile")) expecting_name = true;
      else if (EqualsNoCase(token, "tvl_converter_donotcopy")) run.settings.DoNotCopy = 1;
    } else if (kind == PBSC_String && expecting_name) {
      expecting_name = false;
      run.settings.ProfileName = ReplaceString(token, "\"", "");
    }
    return expecting_name;
  });
}

}  // namespace tavlen
