#include "converter/tokenpasses/declarations.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/text.h"
#include "converter/tokenpasses/framework.h"
#include "converter/tokenpasses/passtext.h"

namespace tavlen {
namespace {

// A one-character text. (Assigning a one-character literal trips a false -Wrestrict of GCC 12 at -O3.)
template <class Text>
void SetChar(Text& text, char c) {
  text.clear();
  text.push_back(c);
}

bool IsKeyword(const Token& tok, std::string_view keyword) { return passtext::IsKeyword(&tok, keyword); }

bool IsLineEnd(const Token& tok) { return tok.Kind == PBSC_NewLine || tok.Kind == PBSC_Comment; }

// The next token when it still belongs to the statement (no line end or comment).
Token* NextInStatement(const Tokens& t) {
  Token* next = t.NextToken();
  return next && !IsLineEnd(*next) ? next : nullptr;
}

// The first token after tok whose text is not empty.
Token* NextNonEmpty(Token* tok) {
  Token* next = tok->next();
  while (next && next->Text.empty()) next = next->next();
  return next;
}

// An enumeration counter: the next value is base + offset, base being "" (a plain number)
// or the name of a constant whose value was given as an expression.
struct Counter {
  std::string base;
  int32_t offset = 0;
};

std::string CounterText(const Counter& c) {
  if (c.base.empty()) return std::to_string(c.offset);
  return c.base + " + " + std::to_string(c.offset);
}

int32_t Plus(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

bool AllOf(const std::string& text, size_t from, size_t to, const char* chars) {
  if (from >= to) return false;
  for (size_t i = from; i < to; ++i)
    if (std::string_view(chars).find(text[i]) == std::string_view::npos) return false;
  return true;
}

// An integer literal as the earlier passes leave it: decimal, %binary, or a hexadecimal
// number already rewritten to cString.Val("$..").
bool IntegerLiteral(const std::string& text, int32_t& value) {
  std::string digits;
  static const std::string hexOpen = "cString.Val(\"$", hexClose = "\")";
  if (AllOf(text, 0, text.size(), "0123456789")) {
    digits = text;
  } else if (text.size() > 1 && text[0] == '%' && AllOf(text, 1, text.size(), "01")) {
    digits = text;
  } else if (text.size() > hexOpen.size() + hexClose.size() && text.compare(0, hexOpen.size(), hexOpen) == 0 &&
             text.compare(text.size() - hexClose.size(), hexClose.size(), hexClose) == 0 &&
             AllOf(text, hexOpen.size(), text.size() - hexClose.size(), "0123456789abcdefABCDEF")) {
    SetChar(digits, '$');
    digits.append(text, hexOpen.size(), text.size() - hexOpen.size() - hexClose.size());
  } else {
    return false;
  }
  value = static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(Val(digits))));
  return true;
}

// Takes an integer literal at tok, a sign token before it included: its value, and its tokens
// are emptied. False, and nothing changed, when tok holds none.
bool SignedInteger(Token* tok, int32_t& value) {
  if (!tok) return false;
  Token* number = tok;
  bool negative = false;
  if (tok->Kind == PBSC_Other && (tok->Text == "-" || tok->Text == "+")) {
    negative = tok->Text == "-";
    number = tok->next();
  }
  if (!number || number->Kind != PBSC_Number || !IntegerLiteral(number->Text, value)) return false;
  if (negative) value = Plus(~value, 1);
  Tokens::Empty(*number);
  if (number != tok) Tokens::Empty(*tok);
  return true;
}

// The Step of an Enumeration line ("Enumeration 0 Step 10"): the constants of the block count
// by it, and the clause leaves the text. Without one they count by 1.
int32_t BlockStep(Token* keyword) {
  for (Token* tok = keyword->next(); tok && !IsLineEnd(*tok); tok = tok->next()) {
    int32_t step = 1;
    if (tok->Kind == PBSC_Identifier && passtext::IsWord(tok->Text, "step") && SignedInteger(tok->next(), step)) {
      Tokens::Empty(*tok);
      return step;
    }
  }
  return 1;
}

// Constant names in an enumeration value lose their "#" like any constant outside a block.
void StripConstantPrefixes(Tokens& t) {
  while (Token* tok = NextInStatement(t)) {
    t.StepForward();
    if (tok->Kind == PBSC_Identifier && !tok->Text.empty() && tok->Text[0] == '#') tok->Text.erase(0, 1);
    else if (tok->Kind == PBSC_Other && tok->Text == "#") Tokens::Empty(*tok);
  }
}

// "#Name = value" inside an Enumeration block: the constant gets the value, and the counter
// goes on from it. The cursor is left on the last token of the value.
void EnumerationValue(Tokens& t, Token& nameTok, const std::string& name, Counter& counter, int32_t step) {
  nameTok.Text = "var " + name;
  Token* first = NextNonEmpty(&nameTok)->next();  // after the "="
  while (first && first->Text.empty() && !IsLineEnd(*first)) first = first->next();
  Token* number = first;
  int sign = 1;
  if (number && number->Kind == PBSC_Other && (number->Text == "-" || number->Text == "+")) {
    if (number->Text == "-") sign = -1;
    number = NextNonEmpty(number);
  }
  int32_t value = 0;
  bool plain = number && number->Kind == PBSC_Number && IntegerLiteral(number->Text, value) &&
               (!NextNonEmpty(number) || IsLineEnd(*NextNonEmpty(number)));
  if (plain) counter = Counter{"", Plus(sign < 0 ? Plus(~value, 1) : value, step)};
  else counter = Counter{name, step};
  StripConstantPrefixes(t);
}

using passtext::ClosingParenthesis;

// Appends the loop that gives each row of the array name its inner Array.
void AppendArrayLoop(std::string& out, std::string_view name, std::string_view bound, std::string_view inner) {
  // The loop variable is the converter's own, so that a program's variables stay untouched.
  constexpr std::string_view i = "TVL_DimIndex";
  out.append("for (var ").append(i).append(" = 0; ").append(i).append(" <= ").append(bound).append("; ");
  out.append(i).append(" ++) ").append(name).append("[").append(i).append("] = new Array(").append(inner).append(")");
}

// A name directly followed by "(": where an array access may stand.
[[gnu::always_inline]] inline bool AccessShape(const Token* tok) {
  if (tok->Kind != PBSC_Identifier) return false;
  const Token* open = tok->next();
  return open && passtext::IsChar(open->Text, '(');
}

// The token of empty text that stands after the last one, so that a walk reads its
// neighbour without a test for the end.
const Token kNoToken;

// Global, Protected or Define.
bool IsDeclarationKeyword(const Token& tok) {
  return IsKeyword(tok, "global") || IsKeyword(tok, "protected") || IsKeyword(tok, "define");
}

// A typed declaration keyword at tok (current), followed by "." and perhaps its type: the
// messages that reject it; the cursor is left on the type, else on the ".".
void RejectTypedKeyword(Run& run, Token* tok) {
  Tokens& t = run.tokens;
  std::string keyword = tok->Text;
  t.StepForward();
  Token* typeTok = t.StepForward();
  std::string type = typeTok ? std::string(typeTok->Text) : "";
  int line = typeTok ? typeTok->Line : t.Current()->Line;
  AddMessage(run, "", 0);
  AddMessage(run, "Line " + std::to_string(line) + ": Typed declaration keywords are not allowed (yet)", 0);
  AddMessage(run, "Not allowed: " + keyword + "." + type + " myVar", 0);
  AddMessage(run, "Better use:  " + keyword + " myVar." + type, 0);
  AddMessage(run, "", 1);
}

// The Static statement whose keyword tok is current. The walk goes on after the cursor: on
// the name, else on the line end or last token that the search for it reached.
void StaticAt(Tokens& t, Token* tok) {
  Tokens::ClearText(*tok);
  // The name is the first non-empty token: a type on the keyword (Static.i) leaves emptied
  // tokens before it.
  Token* nameTok = nullptr;
  while (Token* next = t.StepForward()) {
    if (next->Text.empty()) continue;
    if (!IsLineEnd(*next)) nameTok = next;
    break;
  }
  if (!nameTok) return;
  std::string name = nameTok->Text;
  std::string property = "arguments.callee." + name;
  nameTok->Text = property;
  // A start value belongs to the first call only; later calls keep the value. Without
  // one, the variable starts at 0 as in PureBasic.
  tok->Text = "if (" + property + " === undefined)";
  Token* after = NextNonEmpty(nameTok);
  if (!after || after->Kind != PBSC_Other || after->Text != "=") nameTok->Text += " = 0";
  while (!passtext::IsWord(t.Current()->Text, "endprocedure")) {
    Token* use = t.StepForward();
    if (!use) break;
    // A field of that name («*a\count») is no use of the variable.
    if (use->Text == name && !passtext::IsFieldName(use))
      use->Text = "arguments.callee." + use->Text;
  }
  t.ReturnTo(nameTok);
}

// ConvertEnumerations an identifier at a time, in list order; a "#" operator between them is
// emptied by the walk itself.
class EnumerationStep {
 public:
  EnumerationStep() : counters_(512) {}
  // An identifier that the step may change: one of its three words or a constant.
  static bool Takes(const Token* tok) {
    const size_t size = tok->Text.size();
    return size == 11 || size == 14 || size == 28 || (size != 0 && tok->Text[0] == '#');
  }
  // The identifier tok, which must be current. The walk goes on after the cursor; false when
  // it ends here.
  bool At(Tokens& t, Token* tok) {
    const std::string_view word = tok->Text;  // read before any branch changes the text
    if (passtext::IsWord(word, "enumeration")) {
      inBlock_ = true;
      Tokens::Empty(*tok);
      Token* next = t.StepForward();
      if (!next) return false;
      int32_t start = 0;
      if (next->Text == "\n") {
        anonymous_ = Counter{};
        blockName_.clear();
        named_ = nullptr;
      } else if (SignedInteger(next, start)) {
        anonymous_ = Counter{"", start};  // a start value: an unnamed block counting from it
        blockName_.clear();
        named_ = nullptr;
      } else if (next->Text != "#") {
        blockName_ = next->Text;
        named_ = nullptr;
        Tokens::Empty(*next);
        if (SignedInteger(next->next(), start)) counters_[blockName_] = Counter{"", start};
      }
      t.StepBack();
      step_ = BlockStep(tok);
    } else if (passtext::IsWord(word, "endenumeration")) {
      inBlock_ = false;
      Tokens::Empty(*tok);
    } else if (passtext::IsWord(word, "pb_compiler_enumerationvalue")) {
      Tokens::Empty(*tok);
    } else if (!tok->Text.empty() && tok->Text[0] == '#') {
      std::string name = tok->Text.substr(1);
      if (!inBlock_) {
        tok->Text = name;
        return true;
      }
      if (!blockName_.empty() && !named_) named_ = &counters_[blockName_];
      Counter& counter = blockName_.empty() ? anonymous_ : *named_;
      Token* after = NextNonEmpty(tok);
      if (after && after->Kind == PBSC_Other && after->Text == "=") {
        EnumerationValue(t, *tok, name, counter, step_);
      } else {
        tok->Text = "var " + name + " = " + CounterText(counter);
        counter.offset = Plus(counter.offset, step_);
      }
    }
    return true;
  }

 private:
  bool inBlock_ = false;
  int32_t step_ = 1;
  Counter anonymous_;
  std::string blockName_;
  std::unordered_map<std::string, Counter> counters_;
  Counter* named_ = nullptr;  // the counter of blockName_ once looked up; it stays in place
};

}  // namespace

bool ConvertDeclarations(Run& run) {
  Tokens& t = run.tokens;
  // The walk keeps its place in a register; it ends on the last token, as a walk by
  // StepForward does.
  for (Token* tok = t.First(); tok; tok = tok->next()) {
    if (tok->Kind != PBSC_Identifier || (tok->Text.size() != 6 && tok->Text.size() != 9) || !IsDeclarationKeyword(*tok))
      continue;
    const Token* next = tok->next();
    if (!next || next->Text != ".") {
      tok->Text = "var";
      continue;
    }
    t.ReturnTo(tok);
    RejectTypedKeyword(run, tok);
    return false;
  }
  t.ReturnTo(t.Last());
  return true;
}

void ConvertStaticVariables(Tokens& t) {
  // The walk keeps its place in a register and sets the cursor for a Static statement only;
  // it ends on the last token, as a walk by StepForward does.
  for (Token* tok = t.First(); tok; tok = tok->next()) {
    if (tok->Kind != PBSC_Identifier || tok->Text.size() != 6 || !passtext::IsWord(tok->Text, "static")) continue;
    t.ReturnTo(tok);
    StaticAt(t, tok);
    tok = t.Current();
  }
  t.ReturnTo(t.Last());
}

void ConvertEnumerations(Tokens& t) {
  EnumerationStep enumerations;
  // The walk keeps its place in a register and sets the cursor for an identifier only; it
  // ends on the last token, as a walk by StepForward does.
  for (Token* tok = t.First(); tok; tok = tok->next()) {
    if (tok->Kind != PBSC_Identifier) {
      if (tok->Kind == PBSC_Other && passtext::IsChar(tok->Text, '#')) Tokens::Empty(*tok);
      continue;
    }
    if (!EnumerationStep::Takes(tok)) continue;
    t.ReturnTo(tok);
    if (!enumerations.At(t, tok)) break;
    tok = t.Current();
  }
  t.ReturnTo(t.Last());
}

bool MapFrameworkNamesAndDeclarations(Run& run, const FrameworkSource& source) {
  Tokens& t = run.tokens;
  const FrameworkNames names(source);
  // One walk maps the names and converts the declaration keywords; the Static and
  // Enumeration steps then take the tokens it found that they may change, in list order.
  // The mapping leaves a token as it is once it is done with it (FrameworkNames::At); a
  // mapping changes tokens only from its own on, inserts them only after its own, and makes
  // no text "." and no "." other, so whether a "." follows a declaration keyword is known as
  // soon as the mapping is done with the keyword, and the declaration step takes it then. No text that the mapping or the declaration step leaves, nor one that a Static step
  // makes, is one that a later step acts on unless it was one already, so each later step
  // visits every token it would change, and takes it up as its own walk would: it tests the
  // token again, and passes over those its cursor moved over.
  std::vector<Token*> statics;
  std::vector<Token*> enumerationTokens;  // "#" operators and the identifiers of those words
  Token* rejected = nullptr;              // a typed declaration keyword
  // The declaration step on an identifier; false for a typed keyword.
  auto declare = [&](Token* tok) __attribute__((always_inline)) {
    const size_t size = tok->Text.size();
    if (size == 6 || size == 9) {
      if (IsDeclarationKeyword(*tok)) {
        const Token* next = tok->next();
        if (next && next->Text == ".") return false;
        tok->Text = "var";
        return true;
      }
      if (passtext::IsWord(tok->Text, "static")) {
        statics.push_back(tok);
        return true;
      }
    }
    if (EnumerationStep::Takes(tok)) enumerationTokens.push_back(tok);
    return true;
  };
  Token* mapped = nullptr;  // the last token the mapping is done with
  for (Token* tok = t.First(); tok; tok = tok->next()) {
    if (tok->Kind == PBSC_Other) {
      if (passtext::IsChar(tok->Text, '#')) enumerationTokens.push_back(tok);
      continue;
    }
    if (tok->Kind != PBSC_Identifier) continue;
    t.ReturnTo(tok);
    names.At(t, tok);
    if (t.Current() == tok) {
      if (!declare(tok)) rejected = tok;
    } else {
      // A function form: the tokens it moved the cursor over are done with as well.
      for (Token* passed = tok;; passed = passed->next()) {
        if (passed->Kind == PBSC_Identifier) {
          if (!declare(passed)) {
            rejected = passed;
            break;
          }
        } else if (passed->Kind == PBSC_Other && passtext::IsChar(passed->Text, '#')) {
          enumerationTokens.push_back(passed);
        }
        if (passed == t.Current()) break;
      }
    }
    tok = t.Current();
    if (rejected) {
      mapped = tok;
      break;
    }
  }
  if (rejected) {
    // The messages read the list as the whole mapping leaves it.
    for (Token* tok = mapped->next(); tok; tok = tok->next()) {
      if (tok->Kind != PBSC_Identifier) continue;
      t.ReturnTo(tok);
      names.At(t, tok);
      tok = t.Current();
    }
    t.ReturnTo(rejected);
    RejectTypedKeyword(run, rejected);
    return false;
  }

  for (size_t next = 0; next < statics.size(); ++next) {
    passtext::PrefetchAhead(statics, next);
    Token* tok = statics[next];
    if (!IsKeyword(*tok, "static")) continue;  // a use of an earlier Static's name
    t.ReturnTo(tok);
    StaticAt(t, tok);
  }

  EnumerationStep enumerations;
  for (size_t next = 0; next < enumerationTokens.size();) {
    passtext::PrefetchAhead(enumerationTokens, next);
    Token* tok = enumerationTokens[next++];
    if (tok->Kind != PBSC_Identifier) {
      if (tok->Kind == PBSC_Other && passtext::IsChar(tok->Text, '#')) Tokens::Empty(*tok);
      continue;
    }
    t.ReturnTo(tok);
    if (!enumerations.At(t, tok)) break;
    // The tokens the step moved the cursor over are done with.
    for (Token* passed = tok; passed != t.Current();) {
      passed = passed->next();
      if (next < enumerationTokens.size() && enumerationTokens[next] == passed) ++next;
    }
  }
  t.ReturnTo(t.Last());
  return true;
}

bool ConvertStructures(Run& run) {
  Tokens& t = run.tokens;
  bool inStructure = false;
  passtext::NameSet structureNames;
  std::string constructor, structureName;
  // The walk keeps its place in a register and sets the cursor for a token it may change
  // only; it ends on the last token, as a walk by StepForward does. Outside a block only the
  // two keywords change anything.
  for (Token* tok = t.First(); tok; tok = tok->next()) {
    // One test for the walk to pass a token by: not an identifier, or outside a block not of
    // the two keywords' lengths.
    const size_t size = tok->Text.size();
    if (!((tok->Kind == PBSC_Identifier) & (inStructure | (size == 9) | (size == 12)))) continue;
    t.ReturnTo(tok);
    if (passtext::IsWord(tok->Text, "structure")) {
      inStructure = true;
      Tokens::Empty(*tok);
      Token* nameTok = t.StepForward();
      if (!nameTok) break;
      structureName.assign(nameTok->Text.view());
      structureNames.Insert(structureName);
      constructor.assign("var ").append(structureName).append(" = (function () { \nfunction ");
      constructor.append(structureName).append("() { \n");
      Tokens::Empty(*nameTok);
    } else if (passtext::IsWord(tok->Text, "endstructure")) {
      inStructure = false;
      constructor.append("} return ").append(structureName).append(";})();");
      tok->Text = constructor;
      tok->Kind = PBSC_Other;
      constructor.clear();
    } else if (inStructure && !structureNames.Holds(tok->Text)) {
      if (passtext::IsWord(tok->Text, "list")) {
        AddMessage(run, "", 0);
        AddMessage(run, "Line " + std::to_string(tok->Line) + ": LinkedLists in Structures are not supported (yet)", 0);
        AddMessage(run, "", 1);
        return false;
      }
      constructor.append("this.").append(tok->Text.view());
      Tokens::Empty(*tok);
      // The "." and the type; a field without a type stops at its line end, so the next
      // line is not taken for its type.
      bool constructed = false;  // else the field starts as null
      if (NextInStatement(t)) {
        Tokens::Empty(*t.StepForward());
        if (Token* type = NextInStatement(t)) {
          t.StepForward();
          // A field of the structure's own type can only be a pointer (a structure cannot hold
          // itself), and constructing it would recurse without end: it starts as null.
          if (structureNames.Holds(type->Text) && type->Text != structureName) {
            constructor.append(" = new ").append(type->Text.view());
            constructed = true;
          }
          Tokens::Empty(*type);
        }
      }
      constructor.append(constructed ? ";\n" : " = null;\n");
    }
    tok = t.Current();
  }
  t.ReturnTo(t.Last());
  return true;
}

void ConvertDimArrays(Tokens& t) {
  passtext::NameSet arrayNames;
  // The tokens that may begin an access, as the declarations leave them, in order. No access
  // makes a token begin one that did not (no text becomes "(", no token an identifier), no
  // access changes a name's text, and every access goes on right after its name, so visiting
  // these is a walk over all tokens.
  std::vector<passtext::Sighting> accesses;
  std::string name, firstSize, innerSize, text;  // of a declaration; kept for the next one's room

  // The declarations. The walk keeps its place in a register and sets the cursor only for a
  // declaration; it ends on the last token, as a walk by StepForward does.
  for (Token *tok = t.First(), *next; tok; tok = next) {
    next = tok->next();
    // One test for the walk to pass a token by: neither an identifier of three characters nor
    // one before a "(", so neither a declaration nor an access. Every text's first character
    // may be read, so the "(" is told without a branch.
    const TokenText& after = (next ? next : &kNoToken)->Text;
    const bool opens = (after.size() == 1) & (after.data()[0] == '(');
    const bool three = tok->Text.size() == 3;
    if (!((tok->Kind == PBSC_Identifier) & (three | opens))) continue;
    if (!three || !passtext::IsWord(tok->Text, "dim")) {
      if (opens) accesses.push_back(passtext::Sight(tok));
      continue;
    }
    t.ReturnTo(tok);
    Tokens::Empty(*tok);
    Token* nameTok = t.StepForward();
    if (!nameTok) break;
    name.assign(nameTok->Text.view());
    arrayNames.Insert(name);
    Tokens::Empty(*nameTok);
    if (t.NextTokenIs("")) t.StepForward();
    if (t.NextTokenIs("")) t.StepForward();
    if (t.NextTokenIs(".")) {  // a structure type; the elements are not constructed
      Tokens::Empty(*t.StepForward());
      if (Token* type = t.StepForward()) Tokens::Empty(*type);
    }
    // The "(", then the sizes up to the ")" that closes it: a size may hold parentheses of
    // its own (a call, an element). A statement whose ")" never comes ends at its line end,
    // which stays.
    firstSize.clear();
    innerSize.clear();
    bool furtherDimension = false;
    Token* end = nullptr;
    if (Token* open = NextInStatement(t)) {
      t.StepForward();
      Tokens::Empty(*open);
      int depth = 0;  // of the parentheses inside the sizes
      while (Token* size = NextInStatement(t)) {
        t.StepForward();
        if (size->Text == ")" && depth == 0) {
          end = size;
          break;
        }
        if (size->Text == "," && depth == 0) {
          Tokens::Empty(*size);
          furtherDimension = true;
          Token* inner = NextInStatement(t);
          if (!inner) break;
          t.StepForward();
          innerSize.assign(inner->Text.view());
          if (inner->Text == ")") {
            end = inner;
            break;
          }
          if (inner->Text == "(") ++depth;
          Tokens::Empty(*inner);
          continue;
        }
        if (size->Text == "(") ++depth;
        else if (size->Text == ")") --depth;
        if (!furtherDimension) firstSize += size->Text;
        Tokens::Empty(*size);
      }
    }
    if (!end) end = t.Current();
    // The loop bound is the whole first size, like the Array size: a bound of its first token
    // alone ("n" of "n+1") would leave the last rows without their inner Array.
    text.assign("var ").append(name).append(" = new Array(").append(firstSize).append(")\n");
    AppendArrayLoop(text, name, firstSize, innerSize);
    text.push_back('\n');
    end->Text = text;
    end->Kind = PBSC_Other;
    // The declaration's tokens are as it leaves them now.
    for (Token* passed = tok;; passed = passed->next()) {
      if (AccessShape(passed)) accesses.push_back(passtext::Sight(passed));
      if (passed == t.Current()) break;
    }
    next = t.Current()->next();
  }
  t.ReturnTo(t.Last());

  // Element accesses, wherever the name stands; an access inside an index is converted as
  // the walk reaches it. Without arrays there is none.
  if (arrayNames.Empty()) return;
  const std::vector<Token*> named = passtext::MayBeNames(accesses, arrayNames);
  std::vector<passtext::Sighting>().swap(accesses);
  for (size_t next = 0; next < named.size(); ++next) {
    passtext::PrefetchAhead(named, next);
    Token* tok = named[next];
    if (!AccessShape(tok) || !arrayNames.Holds(tok->Text)) continue;
    t.ReturnTo(tok);
    {
      Token* open = t.StepForward();
      if (ClosingParenthesis(open->next())) {
        Tokens::Empty(*open);
        passtext::DropClosingParenthesis(*t.StepForward());
      } else {
        SetChar(open->Text, '[');
        int depth = 1;
        for (Token* cur = open; cur; cur = t.StepForward()) {
          if (cur->Text == "(") {
            ++depth;
          } else if (ClosingParenthesis(cur)) {
            if (--depth == 0) cur->Text[0] = ']';
          } else if (cur->Text == "," && depth == 1) {
            cur->Text = "][";
          }
          if (depth == 0 || cur->Text == "=" || cur->Kind == PBSC_NewLine) break;
        }
      }
    }
    t.ReturnTo(tok);
  }
}

}  // namespace tavlen
