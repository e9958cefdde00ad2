#include "converter/textpasses.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <unordered_map>
#include <vector>

#include "common/text.h"
#include "converter/textfile.h"
#include "converter/textscan.h"
#include "converter/tokenstream.h"
#include "platform/platform.h"

namespace tavlen {
namespace {

using scan::ForEachLine;
using scan::KeyStartsWith;

bool IsOther(const TextToken* t, std::string_view text) { return t && t->Kind == PBSC_Other && t->Text == text; }

// A label is a name first on its line, directly followed by ":".
bool IsLabelColon(const TextToken* colon) {
  const TextToken* name = colon->prev();
  if (!IsOther(colon, ":") || !name || name->Kind != PBSC_Identifier) return false;
  return !name->prev() || name->prev()->Kind == PBSC_NewLine;
}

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

// Whether a token begins a statement: first on its line or after a ":" separator.
bool BeginsStatement(const TextToken* t) {
  return !t->prev() || t->prev()->Kind == PBSC_NewLine || IsOther(t->prev(), ":");
}

// Where include files live: the temporary folder for the editor's copy, else the source's folder.
std::string IncludeFolder(const Run& run) {
  if (!run.TempSourceFile.empty()) return platform::TempFolder();
  size_t cut = run.SourceFile.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : run.SourceFile.substr(0, cut + 1);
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

std::string RemoveMacroAndCommentBlocks(Run&, const std::string& code) {
  std::string out;
  out.reserve(code.size() + 1);
  bool skipping = false;
  // The source as read may end without a line end; that last line is kept.
  ForEachLine(code, true, [&](std::string_view raw) {
    std::string_view line = scan::TrimBlanks(raw);
    if (KeyStartsWith(line, "tvl_converter_begin_comment") || KeyStartsWith(line, "macro")) {
      skipping = true;
    } else if (KeyStartsWith(line, "tvl_converter_end_comment") || KeyStartsWith(line, "endmacro")) {
      skipping = false;
    } else if (!line.empty() && !skipping) {
      out += line;
      out += '\n';
    }
  });
  return out;
}

std::string ResolveIncludes(Run& run, const std::string& code) {
  struct Include {
    const std::string* Content;  // the file's text (CR LF as LF), or "" for a keyword without a name
    int Line;
  };
  static const std::string kNothing;
  // CR LF reads as LF; a code without CR is read where it is.
  std::string without_cr;
  std::string_view text = code;
  if (code.find('\r') != std::string::npos) {
    without_cr = ReplaceString(code, "\r\n", "\n");
    text = without_cr;
  }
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
      // A file named again is not read again: the pass takes each file's text once.
      const std::string path = folder + ReplaceString(token, "\"", "");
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
  std::string out;
  out.reserve(size);
  size_t next = 0;
  int number = 0;
  ForEachLine(text, false, [&](std::string_view line) {
    ++number;
    while (next < includes.size() && includes[next].Line < number) ++next;
    while (next < includes.size() && includes[next].Line == number) line = *includes[next++].Content;
    if (line.empty()) return;
    out += line;
    out += '\n';
  });
  return out;
}

std::string ConvertDataSections(Run&, const std::string& code) {
  std::string labels, first_label, data, body;
  long items = 0;
  body.reserve(code.size() + code.size() / 2);  // each token and a blank

  // Every ":" ends a label, a statement separator too («a = 1 : b = 2» gives one for «1»),
  // except where the line would break the script or a label: a separator after a token that
  // makes no name (a string, a ")"), and one after the name of a label already seen, whose
  // index it would overwrite («Restore Names : Read x» after the data section).
  std::unordered_set<std::string> seen_labels;
  TextTokenStream t(code);
  while (TextToken* tok = t.StepForward()) {
    if (IsOther(tok, ":") && tok->prev()) {
      const std::string_view name = tok->prev()->Text;
      bool line = true;
      if (IsLabelColon(tok)) seen_labels.emplace(name);
      else line = tok->prev()->Kind != PBSC_NewLine && MakesLabelName(name) && !seen_labels.count(std::string(name));
      if (line) {
        labels.append("var TVL_Label_").append(name).append(" = ").append(std::to_string(items)).append("\r\n");
        if (first_label.empty()) first_label.append("cCommonTVL_Global_Label = TVL_Label_").append(name).append("\r\n");
      }
    }
    if (tok->Kind == PBSC_Identifier && EqualsNoCase(tok->Text, "data") && BeginsStatement(tok)) {
      if (data.empty()) data = "cCommonTVL_DataArray=[";
      while (TextToken* item = t.StepForward()) {
        if (item->Kind == PBSC_Other && item->Text == ".") {  // the type letter goes with it
          t.StepForward();
          t.StepForward();
          item = t.Current();
        }
        if (item->Kind == PBSC_NewLine || IsOther(item, ":")) {  // the statement ends
          ++items;
          data += ',';
          break;
        }
        if (item->Kind == PBSC_Comment) {  // a comment is no item: it stays in the program
          body += item->Text;
          body += ' ';
          continue;
        }
        if (IsOther(item, ",")) ++items;
        data += item->Text;
      }
    }
    const TextToken* cur = t.Current();
    if (!cur->Text.empty()) {
      body += cur->Text;
      body += ' ';
    }
  }

  if (data.empty()) return body;
  if (data.back() == ',') data.pop_back();
  data += ']';
  // The body moves up in its own storage (reserved above) rather than into a copy.
  std::string head;
  head.reserve(labels.size() + first_label.size() + data.size() + 6);
  head.append(labels).append("\r\n").append(first_label).append("\r\n").append(data).append("\r\n");
  body.insert(0, head);
  return body;
}

std::string StripDataSections(Run& run, const std::string& code) {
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

  std::string out;
  out.reserve(code.size());
  bool skipping = false;
  ForEachLine(code, false, [&](std::string_view raw) {
    std::string_view line = scan::TrimBlanks(raw);
    if (KeyStartsWith(line, "datasection")) {
      skipping = true;
    } else if (KeyStartsWith(line, "enddatasection")) {
      skipping = false;
    } else if (!line.empty() && !skipping) {
      out += line;
      out += '\n';
    }
  });
  return out;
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
