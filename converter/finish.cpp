#include "converter/finish.h"

#include "common/text.h"
#include "converter/textpasses.h"

namespace tavlen {
namespace {

// The comment lines of the IDE's option block and form designer, as the join writes them.
constexpr std::string_view kIdeLines[] = {
    "/ / ; IDE Options =",
    "/ / ; CursorPosition =",
    "/ / ; Folding =",
    "/ / ; FirstLine =",
    "/ / ; EnableXP",
    "/ / ; Form Designer for Purebasic",
    "/ / ; Warning: this file uses a strict syntax",
};

// The operators that the blank-separated join split, glued again in this order.
constexpr std::pair<std::string_view, std::string_view> kFixUps[] = {
    {"/ /", "//"},   {"= = =", "==="}, {"! =", "!="}, {"+ =", "+="},
    {"- =", "-="},   {"= =", "=="},    {"| |", "||"}, {"& &", "&&"},
    {"$ ", "$"},     {"cCommonTVL_", "cCommon.TVL_"}, {"var var", "var"},
};

bool IsGlueText(std::string_view text) { return text == "." || text == "(" || text == "[" || text == "]"; }

}  // namespace

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool IsDigitChar(std::string_view text) { return !text.empty() && text[0] >= '0' && text[0] <= '9'; }

bool IsNumeric(std::string_view text) {
  if (text.empty()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (!IsDigitChar(text.substr(i, 1))) return false;
  return true;
}

std::string DecodeHtmlEntities(std::string_view text) {
  std::string out(text);
  for (const HtmlEntity& row : HtmlEntities)
    out = ReplaceString(out, row.entity, std::string(1, static_cast<char>(row.code)));

  size_t p = out.find("&#");
  if (p == std::string::npos) return out;
  size_t q = out.find(';', p + 2);
  if (q == std::string::npos) return out;
  std::string digits = out.substr(p + 2, q - p - 2);
  if (!IsNumeric(digits)) return out;
  unsigned code = 0;  // modulo 256 digit by digit, so no number of digits overflows
  for (char c : digits) code = (code * 10 + static_cast<unsigned>(c - '0')) % 256;
  return ReplaceString(out, "&#" + digits + ";", code ? std::string(1, static_cast<char>(code)) : std::string());
}

std::string FinishJavaScript(Run& run) {
  // 1. Join with the spacing rule.
  std::string joined;
  Tokens& t = run.tokens;
  t.Reset();
  while (Token* tok = t.StepForward()) {
    joined += tok->Text;
    if (tok->Kind == PBSC_Comment || tok->Kind == PBSC_NewLine) continue;
    const Token* next = tok->next;
    bool glued = IsGlueText(tok->Text) || (next && (IsGlueText(next->Text) || next->Text == ")"));
    if (!glued) joined += ' ';
  }

  // 2. No two LF in a row.
  std::string text;
  text.reserve(joined.size());
  for (char c : joined)
    if (c != '\n' || text.empty() || text.back() != '\n') text += c;

  // 3. Lines: drop the IDE's comments, end statements outside raw blocks with ";".
  std::string finished;
  bool raw = false;
  size_t start = 0;
  for (size_t lf = text.find('\n'); lf != std::string::npos; lf = text.find('\n', start)) {
    std::string line = Trim(std::string_view(text).substr(start, lf - start));
    start = lf + 1;
    bool dropped = false;
    for (std::string_view ide : kIdeLines) dropped = dropped || StartsWith(line, ide);
    if (dropped) continue;
    std::string key = LCase(line);
    if (key.find("tvl_converter_begin_raw") != std::string::npos) raw = true;
    else if (key.find("tvl_converter_end_raw") != std::string::npos) raw = false;
    finished += line;
    if (!line.empty() && !raw && !EndsWith(line, ";") && !EndsWith(line, "{") && !EndsWith(line, ":") &&
        !EndsWith(line, "("))
      finished += ';';
    finished += '\n';
  }

  // 4. Fix-ups, 5. entities.
  for (const auto& [what, with] : kFixUps) finished = ReplaceString(finished, what, with);
  return DecodeHtmlEntities(finished);
}

}  // namespace tavlen
