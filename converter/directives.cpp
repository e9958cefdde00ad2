#include "converter/directives.h"

#include "common/text.h"

namespace tavlen {

std::string UncommentRawBlocks(Run&, const std::string& js) {
  std::string out;
  bool raw = false;
  size_t start = 0;
  for (size_t lf = js.find('\n'); lf != std::string::npos; lf = js.find('\n', start)) {
    std::string line = Trim(std::string_view(js).substr(start, lf - start));
    start = lf + 1;
    std::string key = LCase(line);
    if (key.find("tvl_converter_begin_raw") != std::string::npos) raw = true;
    else if (key.find("tvl_converter_end_raw") != std::string::npos) raw = false;
    if (raw && !line.empty() && line[0] == ';') line.erase(0, 1);
    out += line;
    out += '\n';
  }
  return out;
}

void MarkConverterComments(Run& run, const std::string& js) {
  Tokens& t = run.tokens;
  t.Refill(ReplaceString(js, "\r\n", "\n"));
  bool rest_of_directive_line = false;
  t.Reset();
  while (Token* tok = t.StepForward()) {
    if (tok->Kind == PBSC_Identifier) {
      std::string word = LCase(tok->Text);
      const char* comment = nullptr;
      if (word == "tvl_converter_setprofile") comment = "// TVL_Converter_SetProfile";
      else if (word == "tvl_converter_begin_raw") comment = "// TVL_Converter_Begin_Raw";
      else if (word == "tvl_converter_end_raw") comment = "// TVL_Converter_End_Raw";
      if (comment) {
        tok->Text = comment;
        tok->Kind = PBSC_Comment;
        rest_of_directive_line = true;
      } else if (word == "tvl_converter_donotcopy") {
        Tokens::Empty(*tok);
        rest_of_directive_line = true;
      }
    } else if (tok->Kind == PBSC_NewLine) {
      rest_of_directive_line = false;
    }
    if (rest_of_directive_line && tok->Kind != PBSC_Comment) Tokens::Empty(*tok);
  }
}

}  // namespace tavlen
