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

// ConvertProcedures a token at a time, in list order.
class ProcedureStep {
 public:
  // Outside a procedure head only a keyword changes anything: most tokens end here.
  [[gnu::always_inline]] void At(Token* tok) {
    if (!inHead_ && !inParameters_ && !awaitingDefault_ &&
        (tok->Kind != PBSC_Identifier || !KeywordLength(tok->Text.size())))
      return;
    Take(tok);
  }

 private:
  [[gnu::noinline]] void Take(Token* tok) {
    if (inDefault_ && ExtendDefault(*tok)) return;
    if (tok->Kind == PBSC_Identifier) {
      const std::string_view word = tok->Text;
      if (!KeywordLength(word.size())) {
        // No keyword: most identifiers end here.
        if (inParameters_ && !word.empty()) AddParameter(*tok);
      } else if (passtext::IsWord(word, "procedure") || passtext::IsWord(word, "proceduredll") ||
                 passtext::IsWord(word, "procedurecdll")) {
        tok->Text = "function";
        inHead_ = true;
      } else if (passtext::IsWord(word, "procedurereturn")) {
        tok->Text = "return";
      } else if (passtext::IsWord(word, "endprocedure")) {
        SetChar(tok->Text, '}');
      } else if (inParameters_ && !tok->Text.empty()) {
        // (An identifier whose text is already cleared is the structure type of the
        // parameter before it, not a parameter of its own.)
        AddParameter(*tok);
      }
    } else if (tok->Kind == PBSC_Other) {
      // Outside a procedure head only the last case can hold, and it changes nothing there.
      if (!inHead_ && !inParameters_ && !awaitingDefault_) return;
      if (tok->Text == "=" && inParameters_) {
        if (!parameters_.empty()) SetChar(parameters_.back().equals, '=');
        Tokens::ClearText(*tok);
        awaitingDefault_ = true;
        sign_.clear();
      } else if ((tok->Text == "-" || tok->Text == "+") && inParameters_ && awaitingDefault_ && sign_.empty()) {
        sign_ = tok->Text;
        Tokens::ClearText(*tok);
      } else if (tok->Text == "(" && inParameters_ && awaitingDefault_) {
        TakeDefault(*tok);  // «h = (2 * 3)»
        depth_ = 1;
      } else if (tok->Text == "(" && inHead_) {
        inParameters_ = true;
      } else if (tok->Text == ")" && inHead_) {
        tok->Text = ") {\r\n" + DefaultLines(parameters_);
        inHead_ = inParameters_ = awaitingDefault_ = inDefault_ = false;
        depth_ = 0;
        sign_.clear();
        parameters_.clear();
      } else if (!tok->Text.empty()) {
        awaitingDefault_ = false;
      }
    } else if ((tok->Kind == PBSC_String || tok->Kind == PBSC_Number) && inParameters_) {
      TakeDefault(*tok);
    }
  }

  void AddParameter(Token& tok) {
    if (awaitingDefault_) TakeDefault(tok);
    else parameters_.push_back(Parameter{tok.Text, "", ""});
  }
  void TakeDefault(Token& tok) {
    if (!parameters_.empty()) parameters_.back().value = sign_ + tok.Text;
    Tokens::ClearText(tok);
    awaitingDefault_ = false;
    sign_.clear();
    inDefault_ = true;
  }
  // A token after the start of a default: the default goes on up to the "," or ")" that ends
  // the parameter («flags = #A | #B», «h = 2 * 3»), its tokens moved into it one blank apart.
  // False when tok ends it and is taken as usual.
  bool ExtendDefault(Token& tok) {
    if (tok.Text.empty()) return true;
    if (tok.Kind == PBSC_NewLine || tok.Kind == PBSC_Comment) {
      inDefault_ = false;
      return false;
    }
    if (tok.Kind == PBSC_Other && depth_ == 0 && (tok.Text == "," || tok.Text == ")")) {
      inDefault_ = false;
      return false;
    }
    if (tok.Kind == PBSC_Other && tok.Text == "(") ++depth_;
    else if (tok.Kind == PBSC_Other && tok.Text == ")") --depth_;
    if (!parameters_.empty()) parameters_.back().value.append(" ").append(tok.Text);
    Tokens::ClearText(tok);
    return true;
  }

  bool inHead_ = false, inParameters_ = false;
  // From a default's first token to the "," or ")" that ends it; depth_ counts the
  // parentheses opened in it.
  bool inDefault_ = false;
  int depth_ = 0;
  // Between a parameter's "=" and its default: the default is the next literal or constant,
  // with the sign written before it ("a = -1", "flag = #True").
  bool awaitingDefault_ = false;
  std::string sign_;
  std::vector<Parameter> parameters_;
};


}  // namespace

void ConvertProcedures(Tokens& t) {
  ProcedureStep procedures;
  // The walk moves no cursor, so it keeps its place in a register; the cursor ends on the
  // last token, as a walk by StepForward leaves it.
  for (Token* tok = t.First(); tok; tok = tok->next()) procedures.At(tok);
  t.ReturnTo(t.Last());
}

void StructuredVariablesAndProcedures(Tokens& t) {
  // The structured-variable step at a token reads and changes it and the token before it,
  // and reads nothing that the procedure step changes ("(", ")", "." and line ends stay, no
  // text becomes one of them). The procedure step reads and changes its token alone, so it
  // takes a token once the other step has taken the token after it.
  ProcedureStep procedures;
  StructuredVariableStep structured;
  Token* before = nullptr;
  for (Token* tok = t.First(); tok; before = tok, tok = tok->next()) {
    structured.At(tok);
    if (before) procedures.At(before);
  }
  if (before) procedures.At(before);
  t.ReturnTo(t.Last());
}

void StructuredVariableStep::At(Token* tok) {
  if (tok->Kind == PBSC_Other) {
    if (passtext::IsChar(tok->Text, '(')) inside = true;
    else if (passtext::IsChar(tok->Text, ')')) inside = false;
    return;
  }
  if (tok->Kind == PBSC_NewLine) {
    inside = false;
    return;
  }
  Token* before = tok->prev();
  if (tok->Kind != PBSC_Identifier || !passtext::IsOther(before, ".") || passtext::IsTypeLetter(tok->Text)) return;
  Tokens::Empty(*before);
  // A variable given a value ("*p.Point = @a") takes that value rather than a new object.
  if (inside || passtext::IsOther(tok->next(), "=")) Tokens::ClearText(*tok);
  else tok->Text = " = new " + tok->Text + "()";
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
