#include "converter/directives.h"

#include "common/text.h"
#include "converter/textscan.h"

namespace tavlen {

std::string UncommentRawBlocks(Run&, const std::string& js) {
  std::string out;
  out.reserve(js.size());
  bool raw = false;
  scan::ForEachLine(js, false, [&](std::string_view part) {
    std::string_view line = scan::TrimBlanks(part);
    if (scan::ContainsLowered(line, "tvl_converter_begin_raw")) raw = true;
    else if (scan::ContainsLowered(line, "tvl_converter_end_raw")) raw = false;
    if (raw && !line.empty() && line[0] == ';') line.remove_prefix(1);
    out += line;
    out += '\n';
  });
  return out;
}

void DirectiveMarker::operator()(Token& tok) {
  if (tok.Kind == PBSC_Identifier) {
    const std::string& word = tok.Text;
    const char* comment = nullptr;
    if (EqualsNoCase(word, "tvl_converter_setprofile")) comment = "// TVL_Converter_SetProfile";
    else if (EqualsNoCase(word, "tvl_converter_begin_raw")) comment = "// TVL_Converter_Begin_Raw";
    else if (EqualsNoCase(word, "tvl_converter_end_raw")) comment = "// TVL_Converter_End_Raw";
    if (comment) {
      tok.Text = comment;
      tok.Kind = PBSC_Comment;
      rest_of_directive_line_ = true;
    } else if (EqualsNoCase(word, "tvl_converter_donotcopy")) {
      Tokens::Empty(tok);
      rest_of_directive_line_ = true;
    }
  } else if (tok.Kind == PBSC_NewLine) {
    rest_of_directive_line_ = false;
  }
  if (rest_of_directive_line_ && tok.Kind != PBSC_Comment) Tokens::Empty(tok);
}

void MarkConverterComments(Run& run, const std::string& js) {
  Tokens& t = run.tokens;
  t.Refill(ReplaceString(js, "\r\n", "\n"));
  DirectiveMarker mark;
  t.Reset();
  while (Token* tok = t.StepForward()) mark(*tok);
}

}  // namespace tavlen
