#include "converter/tokenpasses/procedures.h"

#include <cstdint>
#include <string>
#include <vector>

#include "common/text.h"
#include "converter/tokenpasses/passtext.h"

namespace tavlen {
namespace {

// A one-character text. (Assigning a one-character literal trips a false -Wrestrict of GCC 12 at -O3.)
template <class Text>
void SetChar(Text& text, char c) {
  text.clear();
  text.push_back(c);
}

struct Parameter {
  std::string name;
  std::string equals;
  std::string value;
};

// One line per parameter with a default: an argument left out (or null) takes the default.
std::string DefaultLines(const std::vector<Parameter>& parameters) {
  std::string lines;
  for (const Parameter& p : parameters) {
    if (p.name.empty() || p.equals.empty() || p.value.empty()) continue;
    lines += "if (typeof " + p.name + " === \"undefined\" || " + p.name + " === null) " + p.name + " = " +
             p.value + ";\r\n";
  }
  return lines;
}

// True when a text of n characters may be one of the keywords ConvertProcedures looks for.
bool KeywordLength(size_t n) {
  constexpr uint32_t kLengths = 1u << 9 | 1u << 12 | 1u << 13 | 1u << 15;
  return n < 32 && (kLengths >> n & 1);
}

}  // namespace

void ConvertProcedures(Tokens& t) {
  bool inHead = false, inParameters = false;
  // Between a parameter's "=" and its default: the default is the next literal or constant,
  // with the sign written before it ("a = -1", "flag = #True").
  bool awaitingDefault = false;
  std::string sign;
  std::vector<Parameter> parameters;
  auto takeDefault = [&](Token& tok) {
    if (!parameters.empty()) parameters.back().value = sign + tok.Text;
    Tokens::ClearText(tok);
    awaitingDefault = false;
    sign.clear();
  };
  // The walk moves no cursor, so it keeps its place in a register; the cursor ends on the
  // last token, as a walk by StepForward leaves it.
  for (Token* tok = t.First(); tok; tok = tok->next()) {
    if (tok->Kind == PBSC_Identifier) {
      const std::string_view word = tok->Text;
      if (!KeywordLength(word.size())) {
        // No keyword: most identifiers end here.
        if (inParameters && !word.empty()) {
          if (awaitingDefault) takeDefault(*tok);
          else parameters.push_back(Parameter{tok->Text, "", ""});
        }
      } else if (passtext::IsWord(word, "procedure") || passtext::IsWord(word, "proceduredll") ||
          passtext::IsWord(word, "procedurecdll")) {
        tok->Text = "function";
        inHead = true;
      } else if (passtext::IsWord(word, "procedurereturn")) {
        tok->Text = "return";
      } else if (passtext::IsWord(word, "endprocedure")) {
        SetChar(tok->Text, '}');
      } else if (inParameters && !tok->Text.empty()) {
        // (An identifier whose text is already cleared is the structure type of the
        // parameter before it, not a parameter of its own.)
        if (awaitingDefault) takeDefault(*tok);
        else parameters.push_back(Parameter{tok->Text, "", ""});
      }
    } else if (tok->Kind == PBSC_Other) {
      // Outside a procedure head only the last case can hold, and it changes nothing there.
      if (!inHead && !inParameters && !awaitingDefault) continue;
      if (tok->Text == "=" && inParameters) {
        if (!parameters.empty()) SetChar(parameters.back().equals, '=');
        Tokens::ClearText(*tok);
        awaitingDefault = true;
        sign.clear();
      } else if ((tok->Text == "-" || tok->Text == "+") && inParameters && awaitingDefault && sign.empty()) {
        sign = tok->Text;
        Tokens::ClearText(*tok);
      } else if (tok->Text == "(" && inHead) {
        inParameters = true;
      } else if (tok->Text == ")" && inHead) {
        tok->Text = ") {\r\n" + DefaultLines(parameters);
        inHead = inParameters = awaitingDefault = false;
        sign.clear();
        parameters.clear();
      } else if (!tok->Text.empty()) {
        awaitingDefault = false;
      }
    } else if ((tok->Kind == PBSC_String || tok->Kind == PBSC_Number) && inParameters) {
      takeDefault(*tok);
    }
  }
  t.ReturnTo(t.Last());
}

void DebugStep::At(Token* tok) {
  if (tok->Kind == PBSC_Identifier && passtext::IsWord(tok->Text, "debug")) {
    open = true;
    tok->Text = "cDebugger." + tok->Text + " (";
  } else if (open && tok->Kind == PBSC_Comment) {
    open = false;
    if (tok->prev()) tok->prev()->Text += ") ";
  } else if (open && tok->Kind == PBSC_NewLine) {
    if (tok->prev()) tok->prev()->Text += ")";
    open = false;
  }
}

void DebugStep::End(Tokens& t) {
  // A Debug statement on the last line, with no line end after it, is closed as well.
  if (open && t.Last()) t.Last()->Text += ")";
  open = false;
}

Token* RemoveAddressAt(Token* tok, int& steps) {
  steps = 0;
  if (!passtext::IsChar(tok->Text, '@')) return tok;
  Tokens::ClearText(*tok);
  // Two tokens on, as far as the list goes: "@", the name, then perhaps "()".
  Token* open = tok;
  for (int i = 0; i < 2 && open->next(); ++i, ++steps) open = open->next();
  if (open->Text != "(") return open;
  Token* close = open->next();
  if (!close) return open;
  ++steps;
  if (close->Text != ")") return close;
  Tokens::ClearText(*close);
  Tokens::ClearText(*open);
  --steps;  // the walk goes on from the "(", as it stepped back to it
  return open;
}

void CommentStep::At(Token* tok) {
  if (tok->Kind == PBSC_Identifier) {
    if (passtext::IsWord(tok->Text, "tvl_converter_begin_raw")) raw = true;
    else if (passtext::IsWord(tok->Text, "tvl_converter_end_raw")) raw = false;
  } else if (tok->Kind == PBSC_Comment && !raw) {
    tok->Text = "// " + tok->Text;
  }
}

void ConvertDebug(Tokens& t) {
  DebugStep debug;
  t.Reset();
  while (Token* tok = t.StepForward()) debug.At(tok);
  debug.End(t);
}

void RemoveAddressOperators(Tokens& t) {
  int steps = 0;
  t.Reset();
  while (Token* tok = t.StepForward()) t.ReturnTo(RemoveAddressAt(tok, steps));
}

void ConvertComments(Tokens& t) {
  CommentStep comments;
  t.Reset();
  while (Token* tok = t.StepForward()) comments.At(tok);
}

}  // namespace tavlen
