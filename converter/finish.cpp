#include "converter/finish.h"

#include "common/text.h"
#include "converter/textpasses.h"
#include "converter/directives.h"
#include "converter/textscan.h"
#include "converter/tokenstream.h"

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

namespace {

// The named entities after the first two rows, replaced in one walk. That is the same as
// replacing them row by row: their names are letters and digits and they decode to none of
// "&", ";", a letter or a digit, so no replacement makes or breaks an occurrence of another.
void DecodeLaterRows(std::string& text) {
  size_t amp = text.find('&');
  if (amp == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  size_t copied = 0;
  for (; amp != std::string::npos; amp = text.find('&', amp + 1)) {
    size_t semicolon = text.find(';', amp + 1);
    if (semicolon == std::string::npos) break;
    std::string_view entity = std::string_view(text).substr(amp, semicolon - amp + 1);
    for (size_t k = 2; k < HtmlEntities.size(); ++k) {
      if (HtmlEntities[k].entity != entity) continue;
      out.append(text, copied, amp - copied);
      out.push_back(static_cast<char>(HtmlEntities[k].code));
      copied = semicolon + 1;
      amp = semicolon;
      break;
    }
  }
  if (copied == 0) return;
  out.append(text, copied, std::string::npos);
  text = std::move(out);
}

// The rows of HtmlEntities in table order, each on the result of the ones before.
void DecodeEntityRows(std::string& text) {
  if (text.find('&') == std::string::npos) return;
  // "&amp;" may make a new "&" that the later rows (not "&quot;") then decode.
  for (size_t k = 0; k < 2; ++k)
    if (text.find(HtmlEntities[k].entity) != std::string::npos)
      text = ReplaceString(text, HtmlEntities[k].entity, std::string(1, static_cast<char>(HtmlEntities[k].code)));
  DecodeLaterRows(text);
}

// The first numeric reference "&#digits;" of text decoded wherever it occurs.
void DecodeNumericReference(std::string& out) {
  size_t p = out.find("&#");
  if (p == std::string::npos) return;
  size_t q = out.find(';', p + 2);
  if (q == std::string::npos) return;
  std::string digits = out.substr(p + 2, q - p - 2);
  if (!IsNumeric(digits)) return;
  unsigned code = 0;  // modulo 256 digit by digit, so no number of digits overflows
  for (char c : digits) code = (code * 10 + static_cast<unsigned>(c - '0')) % 256;
  out = ReplaceString(out, "&#" + digits + ";", code ? std::string(1, static_cast<char>(code)) : std::string());
}

// True when one of kFixUps occurs in line. The first eight are an operator, a blank and a
// second character; the test looks for each at every position without copying the line.
bool HasFixUp(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (i + 1 < line.size() && line[i + 1] == ' ') {
      if (c == '$') return true;
      if (i + 2 < line.size()) {
        char third = line[i + 2];
        if ((c == '=' || c == '!' || c == '+' || c == '-') && third == '=') return true;
        if ((c == '/' || c == '|' || c == '&') && third == c) return true;
      }
    }
    if (c == 'c' && line.substr(i, 11) == "cCommonTVL_") return true;
    if (c == 'v' && line.substr(i, 7) == "var var") return true;
  }
  return false;
}

// One finished line: the fix-ups in order, then the entity rows. None of them matches across
// a line end or makes one, so line by line gives what the whole text would.
void FixLine(std::string& line) {
  if (HasFixUp(line))
    for (const auto& [what, with] : kFixUps)
      if (line.find(what) != std::string::npos) line = ReplaceString(line, what, with);
  DecodeEntityRows(line);
}

}  // namespace

std::string DecodeHtmlEntities(std::string_view text) {
  std::string out(text);
  DecodeEntityRows(out);
  DecodeNumericReference(out);
  return out;
}

namespace {

// The finished script from the tokens that walk gives (a token's next link set);
// expected_size is about the joined text's size.
template <class Walk>
std::string Finish(Walk& walk, size_t expected_size) {
  // 2. No two LF in a row: the first LF stays, each later run of LF becomes one. Of that text
  // only the lines that an LF ends are taken: the part before the first LF, then every
  // non-empty part between two LF.
  // 3. Lines: drop the IDE's comments, end statements outside raw blocks with ";".
  // 4. Fix-ups, 5. entities, each line on its own.
  std::string finished;
  std::string line;
  bool raw = false;
  bool first = true;
  auto take = [&](std::string_view part) {
    if (!first && part.empty()) return;
    first = false;
    std::string_view trimmed = scan::TrimBlanks(part);
    for (std::string_view ide : kIdeLines)
      if (StartsWith(trimmed, ide)) return;
    if (scan::ContainsLowered(trimmed, "tvl_converter_begin_raw")) raw = true;
    else if (scan::ContainsLowered(trimmed, "tvl_converter_end_raw")) raw = false;
    line.assign(trimmed);
    if (!line.empty() && !raw && !EndsWith(line, ";") && !EndsWith(line, "{") && !EndsWith(line, ":") &&
        !EndsWith(line, "("))
      line += ';';
    FixLine(line);
    finished += line;
    finished += '\n';
  };

  // 1. Join with the spacing rule. The joined text is split into lines as it grows, so it is
  // never held whole; the part after its last LF waits for the next tokens.
  finished.reserve(expected_size + expected_size / 8);
  constexpr size_t kBatch = 64 * 1024;
  std::string joined;
  auto take_lines = [&] {
    size_t end = joined.rfind('\n');
    if (end == std::string::npos) return;
    scan::ForEachLine(std::string_view(joined).substr(0, end + 1), false, take);
    joined.erase(0, end + 1);
  };
  while (Token* tok = walk.StepForward()) {
    joined += tok->Text;
    if (tok->Kind != PBSC_Comment && tok->Kind != PBSC_NewLine) {
      const Token* next = tok->next;
      bool glued = IsGlueText(tok->Text) || (next && (IsGlueText(next->Text) || next->Text == ")"));
      if (!glued) joined += ' ';
    }
    // Only a token that brought an LF lets the lines go, so a long line is not searched again.
    if (joined.size() >= kBatch && (tok->Kind == PBSC_NewLine || tok->Text.find('\n') != std::string::npos))
      take_lines();
  }
  take_lines();

  // 5. The numeric reference, over the whole text.
  DecodeNumericReference(finished);
  return finished;
}

}  // namespace

std::string FinishJavaScript(Run& run) {
  Tokens& t = run.tokens;
  size_t total = 0;
  for (const Token* tok = t.First(); tok; tok = tok->next) total += tok->Text.size() + 1;
  t.Reset();
  return Finish(t, total);
}

std::string FinishMarkedJavaScript(const std::string& js) {
  TokenStream stream(js, DirectiveMarker());
  return Finish(stream, js.size());
}

}  // namespace tavlen
