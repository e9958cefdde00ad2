#include "converter/finish.h"

#include <memory>

#include "common/text.h"
#include "converter/textpasses.h"
#include "converter/directives.h"
#include "converter/textscan.h"
#include "converter/tokenizer.h"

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

// What one scan of a trimmed line finds: the raw-block edge it makes, whether one of kFixUps
// may occur in it (never false where one does) and whether it holds a "&".
struct LineMarks {
  int raw = 0;
  bool fix_up = false;
  bool ampersand = false;
};

LineMarks ScanLine(std::string_view line) {
  LineMarks marks;
  const size_t n = line.size();
  for (size_t i = 0; i < n; ++i) {
    switch (line[i]) {
      case ' ': {
        // The first eight fix-ups and "var var" are a character, a blank and a second one.
        if (marks.fix_up || i == 0) break;
        const char before = line[i - 1], after = i + 1 < n ? line[i + 1] : '\0';
        if (before == '$' || (after == '=' && (before == '=' || before == '!' || before == '+' || before == '-')) ||
            (after == before && (before == '/' || before == '|' || before == '&')) ||
            (before == 'r' && after == 'v' && i >= 3 && line.substr(i - 3, 7) == "var var"))
          marks.fix_up = true;
        break;
      }
      case '_':
        if (marks.raw <= 0)
          if (int here = RawMarkAt(line, i)) marks.raw = here;
        if (!marks.fix_up && i >= 10 && line[i - 1] == 'L' && line.substr(i - 10, 11) == "cCommonTVL_")
          marks.fix_up = true;
        break;
      case '&':
        marks.ampersand = true;
        break;
      default:
        break;
    }
  }
  return marks;
}

// A finished line that needs more than its trim: the fix-ups in order, then the entity rows.
// None of them matches across a line end or makes one, so line by line gives what the whole
// text would.
void FixLine(std::string& line, bool fix_up) {
  if (fix_up)
    for (const auto& [what, with] : kFixUps)
      if (line.find(what) != std::string::npos) line = ReplaceString(line, what, with);
  DecodeEntityRows(line);
}

bool IsIdeLine(std::string_view trimmed) {
  // Every one begins with "/ / ; ".
  if (trimmed.size() < 6 || trimmed[0] != '/' || trimmed.substr(0, 6) != "/ / ; ") return false;
  for (std::string_view ide : kIdeLines)
    if (StartsWith(trimmed, ide)) return true;
  return false;
}

// The finished script, made from the joined text as its pieces come, a line at a time.
// 2. No two LF in a row: the first LF stays, each later run of LF becomes one. Of that text
// only the lines that an LF ends are taken: the part before the first LF, then every
// non-empty part between two LF.
// 3. Lines: drop the IDE's comments, end statements outside raw blocks with ";".
// 4. Fix-ups, 5. entities, each line on its own; then the numeric reference over the whole.
class ScriptBuilder {
 public:
  // source: the text that pieces said to be in it are views into; a run of such pieces that
  // lie next to each other there, with the blanks between them, is taken in one go.
  // expected_size is about the joined text's size.
  ScriptBuilder(std::string_view source, size_t expected_size) : source_end_(source.data() + source.size()) {
    out_.reserve(expected_size + expected_size / 8);
  }

  // A piece of the joined text without LF; in_source when it is a view into the source.
  void Add(std::string_view piece, bool in_source) {
    if (piece.empty()) return;
    if (piece.data() == span_end_) {  // right after the run: the same bytes in the same place
      span_end_ += piece.size();
      return;
    }
    EndRun();
    if (in_source) {
      span_begin_ = piece.data();
      span_end_ = span_begin_ + piece.size();
    } else {
      line_.append(piece);
    }
  }
  void AddBlank() {
    if (span_end_ && span_end_ != source_end_ && *span_end_ == ' ') {
      ++span_end_;
      return;
    }
    EndRun();
    line_ += ' ';
  }
  // A piece of the joined text that may hold LF.
  void AddText(std::string_view piece) {
    for (size_t lf = piece.find('\n'); lf != std::string_view::npos; lf = piece.find('\n')) {
      Add(piece.substr(0, lf), false);
      LineEnd();
      piece.remove_prefix(lf + 1);
    }
    Add(piece, false);
  }
  // An LF of the joined text.
  void LineEnd();
  // The script; the part after the last LF is not taken.
  std::string Take();

 private:
  // The run of source text ends: its bytes go to the end of line_.
  void EndRun() {
    line_.append(span_begin_, static_cast<size_t>(span_end_ - span_begin_));
    span_begin_ = span_end_ = nullptr;
  }

  const char* const source_end_;
  std::string out_;
  // The part after the last LF: line_, then the run of source text from span_begin_ to span_end_.
  std::string line_;
  const char* span_begin_ = nullptr;
  const char* span_end_ = nullptr;
  bool first_ = true;
  bool raw_ = false;
  bool reference_ = false;  // a finished line holds "&#"
  std::string fixed_;       // a line being fixed up
};

void ScriptBuilder::LineEnd() {
  std::string_view part;
  if (line_.empty()) {
    part = std::string_view(span_begin_, static_cast<size_t>(span_end_ - span_begin_));
  } else {
    EndRun();
    part = line_;
  }
  span_begin_ = span_end_ = nullptr;
  if (!first_ && part.empty()) return;
  first_ = false;
  const std::string_view trimmed = scan::TrimBlanks(part);
  if (!IsIdeLine(trimmed)) {
    const LineMarks marks = ScanLine(trimmed);
    if (marks.raw) raw_ = marks.raw > 0;
    bool semicolon = false;
    if (!trimmed.empty() && !raw_) {
      const char last = trimmed.back();
      semicolon = last != ';' && last != '{' && last != ':' && last != '(';
    }
    if (marks.fix_up || marks.ampersand) {
      fixed_.assign(trimmed);
      if (semicolon) fixed_ += ';';
      FixLine(fixed_, marks.fix_up);
      if (fixed_.find("&#") != std::string::npos) reference_ = true;
      out_ += fixed_;
    } else {
      out_ += trimmed;  // a ";" is in no fix-up
      if (semicolon) out_ += ';';
    }
    out_ += '\n';
  }
  line_.clear();
}

std::string ScriptBuilder::Take() {
  // "&#" lies within one line, so only a line that held one can hold the reference.
  if (reference_) DecodeNumericReference(out_);
  return std::move(out_);
}

// A glued token has no blank after it.
bool IsGlueText(std::string_view text) {
  return text.size() == 1 && (text[0] == '.' || text[0] == '(' || text[0] == '[' || text[0] == ']');
}
bool GluesToTheOneBefore(std::string_view next) { return IsGlueText(next) || next == ")"; }

}  // namespace

std::string DecodeHtmlEntities(std::string_view text) {
  std::string out(text);
  DecodeEntityRows(out);
  DecodeNumericReference(out);
  return out;
}

std::string FinishJavaScript(Run& run) {
  Tokens& t = run.tokens;
  size_t total = 0;
  for (const Token* tok = t.First(); tok; tok = tok->next) total += tok->Text.size() + 1;
  // 1. Join with the spacing rule, a token's text at a time; a pass may have put LF anywhere.
  ScriptBuilder script({}, total);
  t.Reset();
  while (Token* tok = t.StepForward()) {
    script.AddText(tok->Text);
    if (tok->Kind != PBSC_Comment && tok->Kind != PBSC_NewLine && !IsGlueText(tok->Text) &&
        !(tok->next && GluesToTheOneBefore(tok->next->Text)))
      script.AddBlank();
  }
  return script.Take();
}

std::string FinishMarkedJavaScript(const std::string& js) {
  std::string own;  // js with CR LF read as LF, where it holds a CR
  std::string_view text = js;
  if (js.find('\r') != std::string::npos) text = own = ReplaceString(js, "\r\n", "\n");
  // The tokens, read straight from the tokenizer one ahead of the one joined (the spacing
  // rule looks at the next one) and marked as they are read. Their texts are views into text
  // or constants; only a NewLine token's holds an LF, and it is that LF alone.
  std::unique_ptr<Tokenizer> tokenizer = NewTokenizer();
  tokenizer->SetTextView(text);
  DirectiveMarker mark;
  auto read = [&](std::string_view& token, TokenKind& kind, bool& in_source) {
    if (!tokenizer->HasMoreTokens()) return false;
    token = tokenizer->NextTokenView();
    kind = tokenizer->GetKind();
    in_source = !mark.Mark(token, kind);  // a marked token's text is a constant
    return true;
  };
  ScriptBuilder script(text, text.size());
  std::string_view token, next;
  TokenKind kind = PBSC_Other, next_kind = PBSC_Other;
  bool in_source = false, next_in_source = false;
  for (bool more = read(token, kind, in_source); more; token = next, kind = next_kind, in_source = next_in_source) {
    more = read(next, next_kind, next_in_source);
    if (kind == PBSC_NewLine) {
      script.AddText(token);
      continue;
    }
    script.Add(token, in_source);
    if (kind != PBSC_Comment && !IsGlueText(token) && !(more && GluesToTheOneBefore(next))) script.AddBlank();
  }
  return script.Take();
}

}  // namespace tavlen
