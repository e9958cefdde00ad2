#include "converter/directives.h"

#include "common/text.h"
#include "converter/textscan.h"

namespace tavlen {

std::string UncommentRawBlocks(Run& run, const std::string& js) { return UncommentRawBlocks(run, std::string(js)); }

std::string UncommentRawBlocks(Run&, std::string&& js) {
  scan::LinesInPlace out(js);
  bool raw = false;
  scan::ForEachLine(out.Text(), false, [&](std::string_view part) {
    std::string_view line = scan::TrimBlanks(part);
    if (int mark = RawMarkIn(line)) raw = mark > 0;
    if (raw && !line.empty() && line[0] == ';') line.remove_prefix(1);
    out.Add(line);
  });
  out.Finish();
  return std::move(js);
}

namespace {

// The comment a directive word (any case) becomes; "" for TVL_Converter_DoNotCopy, which is
// emptied; nullptr for any other word.
const char* DirectiveComment(std::string_view word) {
  if (word.empty() || (word[0] != 't' && word[0] != 'T')) return nullptr;
  if (EqualsNoCase(word, "tvl_converter_setprofile")) return "// TVL_Converter_SetProfile";
  if (EqualsNoCase(word, "tvl_converter_begin_raw")) return "// TVL_Converter_Begin_Raw";
  if (EqualsNoCase(word, "tvl_converter_end_raw")) return "// TVL_Converter_End_Raw";
  if (EqualsNoCase(word, "tvl_converter_donotcopy")) return "";
  return nullptr;
}

}  // namespace

DirectiveMarker::Marked DirectiveMarker::MarkWordOrRest(std::string_view text, TokenKind kind) {
  Marked marked{false, text, kind};
  if (kind == PBSC_Identifier) {
    if (const char* comment = DirectiveComment(text)) {
      marked = {true, comment, *comment ? PBSC_Comment : PBSC_Other};
      rest_of_directive_line_ = true;
    }
  }
  if (rest_of_directive_line_ && marked.kind != PBSC_Comment) marked = {true, {}, PBSC_Other};
  return marked;
}

void DirectiveMarker::operator()(Token& tok) {
  std::string_view text = tok.Text;
  if (Mark(text, tok.Kind)) tok.Text.assign(text);  // text is then a constant, never tok.Text
}

void MarkConverterComments(Run& run, const std::string& js) {
  Tokens& t = run.tokens;
  t.Refill(ReplaceString(js, "\r\n", "\n"));
  DirectiveMarker mark;
  t.Reset();
  while (Token* tok = t.StepForward()) mark(*tok);
}

}  // namespace tavlen
