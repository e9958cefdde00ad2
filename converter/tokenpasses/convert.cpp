#include "converter/tokenpasses/convert.h"

#include <climits>
#include <string_view>
#include <type_traits>

#include "common/paths.h"
#include "common/text.h"
#include "converter/tokenpasses/passtext.h"
#include "converter/tokenpasses/controlflow.h"
#include "converter/tokenpasses/declarations.h"
#include "converter/tokenpasses/framework.h"
#include "converter/tokenpasses/lines.h"
#include "converter/tokenpasses/lists.h"
#include "converter/tokenpasses/maps.h"
#include "converter/tokenpasses/procedures.h"

namespace tavlen {
namespace {

using passtext::IsOther;

// A one-letter type, in either case.
bool IsTypeLetter(std::string_view text) {
  return text.size() == 1 && std::string_view("bacwulifqds").find(passtext::Lower(text[0])) != std::string_view::npos;
}

struct ConstantRow {
  std::string_view Name;  // lower-cased
  std::string_view Js;
};

// The converter's own constants. The control characters come from cString.Chr so that the
// script holds no raw control bytes.
constexpr ConstantRow kConstants[] = {
    {"#ack$", "cString.Chr(6)"},    {"#bel$", "cString.Chr(7)"},   {"#bs$", "cString.Chr(8)"},
    {"#can$", "cString.Chr(24)"},   {"#cr$", "cString.Chr(13)"},   {"#dc1$", "cString.Chr(17)"},
    {"#dc2$", "cString.Chr(18)"},   {"#dc3$", "cString.Chr(19)"},  {"#dc4$", "cString.Chr(20)"},
    {"#del$", "cString.Chr(127)"},  {"#dle$", "cString.Chr(16)"},  {"#doublequote$", "cString.Chr(34)"},
    {"#dquote$", "cString.Chr(34)"}, {"#em$", "cString.Chr(25)"},  {"#enq$", "cString.Chr(5)"},
    {"#eot$", "cString.Chr(4)"},    {"#esc$", "cString.Chr(27)"},  {"#etb$", "cString.Chr(23)"},
    {"#etx$", "cString.Chr(3)"},    {"#ff$", "cString.Chr(12)"},   {"#fs$", "cString.Chr(28)"},
    {"#gs$", "cString.Chr(29)"},    {"#ht$", "cString.Chr(9)"},    {"#lf$", "cString.Chr(10)"},
    {"#nak$", "cString.Chr(21)"},   {"#rs$", "cString.Chr(30)"},   {"#si$", "cString.Chr(15)"},
    {"#so$", "cString.Chr(14)"},    {"#soh$", "cString.Chr(1)"},   {"#stx$", "cString.Chr(2)"},
    {"#sub$", "cString.Chr(26)"},   {"#tab$", "cString.Chr(9)"},   {"#us$", "cString.Chr(31)"},
    {"#vt$", "cString.Chr(11)"},
    {"#crlf$", "cString.Chr(13) + cString.Chr(10)"},
    {"#lfcr$", "cString.Chr(10) + cString.Chr(13)"},
    {"#nul", "null"},  {"#null", "null"},  {"#nul$", "null"},  {"#null$", "null"},
    {"#true", "true"}, {"#false", "false"}, {"#tab", "9"},     {"#pi", "Math.PI"},
};

// Keywords after which a sign opens an expression: "ProcedureReturn -1" is no increment.
bool TakesExpression(std::string_view word) {
  for (std::string_view k : {"procedurereturn", "debug", "case", "if", "elseif", "while", "until",
                             "select", "end", "enumeration"})
    if (passtext::IsWord(word, k)) return true;
  return false;
}

// A ":" becomes a line end.
void ColonSplitAt(Token* tok) {
  if (!IsOther(tok, ":")) return;
  tok->Text = "\n";
  tok->Kind = PBSC_NewLine;
}

// A line end after one of these goes, joining the lines.
bool IsContinuation(const TokenText& before) {
  return before == "," || before == "+" || before == "|" || passtext::IsWord(before, "and") ||
         passtext::IsWord(before, "or") || passtext::IsWord(before, "xor");
}

// Adapts a pass of any of the three shapes to a link of the chain.
template <auto Pass>
bool Link(Run& run) {
  if constexpr (std::is_invocable_r_v<bool, decltype(Pass), Run&>) {
    return Pass(run);
  } else {
    Pass(run.tokens);
    return true;
  }
}

// Adapts the framework-name pass: it reads the run's own framework lookup, else the database
// Db over framework.db beside the program.
template <class Db, auto Pass>
bool WithFramework(Run& run) {
  if (run.framework) {
    Pass(run.tokens, *run.framework);
  } else {
    const Db db(GetProgramPath() + "framework.db");
    Pass(run.tokens, db);
  }
  return true;
}

// The chain, in the order of its work; a pass that stops the conversion gives false.
constexpr TokenPass kChain[] = {
    // ColonSplit, LineContinuation and the passes from ConstantTexts to TypeSuffixes, in one walk.
    {"LinePasses", Link<LinePasses>},
    {"MapFrameworkNames", WithFramework<SqliteFrameworkSource, MapFrameworkNames>},
    {"ConvertDeclarations", Link<ConvertDeclarations>},  // false stops the conversion
    {"ConvertStaticVariables", Link<ConvertStaticVariables>},
    {"ConvertEnumerations", Link<ConvertEnumerations>},
    {"ConvertSelectBlocks", Link<ConvertSelectBlocks>},
    {"ConvertStructures", Link<ConvertStructures>},  // false stops the conversion
    {"ConvertDimArrays", Link<ConvertDimArrays>},
    {"ConvertLinkedLists", Link<ConvertLinkedLists>},
    {"ConvertMaps", Link<ConvertMaps>},
    {"StructuredVariables", Link<StructuredVariables>},
    {"ConvertProcedures", Link<ConvertProcedures>},
    // ConvertDebug, RemoveAddressOperators, ConvertComments and KeywordsAndOperators, in one walk.
    {"DebugAddressesCommentsAndKeywords", Link<DebugAddressesCommentsAndKeywords>},
    // ConvertForLoops, ConvertWhileLoops, ConvertRepeatLoops and ConvertIfBlocks, in one walk.
    {"ConvertLoopsAndIfBlocks", Link<ConvertLoopsAndIfBlocks>},
};

}  // namespace

std::span<const TokenPass> ConvertChain() { return kChain; }

bool RunTokenPasses(Run& run, std::span<const TokenPass> passes) {
  for (const TokenPass& pass : passes)
    if (!pass.Apply(run)) return false;
  return true;
}

namespace {

// The chain over the refilled list, then the join.
std::string ConvertRefilled(Run& run) {
  if (!RunTokenPasses(run, ConvertChain())) return "";
  return run.tokens.Join();
}

}  // namespace

std::string ConvertToJavaScript(Run& run, const std::string& code) {
  run.tokens.Refill(code);
  return ConvertRefilled(run);
}

std::string ConvertToJavaScript(Run& run, std::string&& code) {
  run.tokens.Refill(code);
  std::string().swap(code);
  return ConvertRefilled(run);
}

void ColonSplit(Tokens& t) {
  t.Reset();
  while (Token* tok = t.StepForward()) ColonSplitAt(tok);
}

void LineContinuation(Tokens& t) {
  t.Reset();
  while (Token* tok = t.StepForward()) {
    if (tok->Kind != PBSC_NewLine || !tok->prev()) continue;
    // Deleting makes the token before current, so a run of line ends all goes.
    if (IsContinuation(tok->prev()->Text)) t.Delete();
  }
}

namespace {

// The passes from ConstantTexts to TypeSuffixes each read and change only the tokens of one
// line, from the token after a line end up to the next one, and at most read the line end
// before it; none changes a line end or the shape of the list. So a pass gives the same over
// the whole list as line by line, and all of them can run on one line before the next: the
// line stays in the cache, and the long list is walked once for all of them.
// Each pass is a step on one token, which the pass takes over a line (first up to, not
// including, stop: a NewLine token or nullptr for the end of the list).

void ConstantTextAt(Token* tok) {
  if (tok->Kind != PBSC_Identifier || tok->Text.empty() || tok->Text[0] != '#') return;
  for (const ConstantRow& row : kConstants) {
    if (passtext::IsWord(tok->Text, row.Name)) {
      tok->Text = row.Js;
      return;
    }
  }
}

void PointerAndStringSuffixAt(Token* tok) {
  if (tok->Kind != PBSC_Identifier) return;
  if (!tok->Text.empty() && tok->Text.front() == '*') tok->Text.erase(0, 1);
  if (!tok->Text.empty() && tok->Text.back() == '$') tok->Text.pop_back();
}

void DebuggerStatementAt(Token* tok) {
  if (tok->Kind == PBSC_Identifier && passtext::IsWord(tok->Text, "calldebugger")) tok->Text = "debugger";
}

// True when tok begins a Declare: it and the rest of its line are emptied.
bool DeclareLineAt(Token* tok, Token* stop) {
  if (tok->Kind != PBSC_Identifier || !passtext::IsWord(tok->Text, "declare")) return false;
  for (; tok != stop; tok = tok->next()) Tokens::Empty(*tok);
  return true;
}

void BoolRemovalAt(Token* tok, Token* stop) {
  if (tok->Kind != PBSC_Identifier || !passtext::IsWord(tok->Text, "bool")) return;
  Tokens::Empty(*tok);
  // What Bool encloses is a comparison: its "=" and "<>" are JavaScript's "==" and "!=", so
  // that Bool(a = b) compares instead of assigning b to a.
  if (!IsOther(tok->next(), "(")) return;
  int depth = 0;
  for (Token* e = tok->next(); e != stop; e = e->next()) {
    if (IsOther(e, "(")) {
      ++depth;
    } else if (IsOther(e, ")")) {
      if (--depth == 0) break;
    } else if (IsOther(e, "<>")) {
      e->Text = "!=";
    } else if (IsOther(e, "=")) {
      if (IsOther(e->next(), ">") || IsOther(e->next(), "<")) {
        e->Text = e->next()->Text + "=";
        Tokens::Empty(*e->next());
      } else {
        e->Text = "==";
      }
    }
  }
}

void IncrementStatementAt(Token* tok) {
  if (!IsOther(tok, "+") && !IsOther(tok, "-")) return;
  Token* name = tok->prev();
  if (!name || !name->prev() || name->prev()->Kind != PBSC_NewLine) return;
  // Only a variable at the start of a statement; a keyword such as ProcedureReturn or Case
  // keeps the sign of its expression.
  if (name->Kind != PBSC_Identifier || TakesExpression(name->Text)) return;
  tok->Text += "=";
}

void StringBackslashAt(Token* tok) {
  if (tok->Kind == PBSC_String && tok->Text.find('\\') != std::string::npos)
    tok->Text = ReplaceString(tok->Text, "\\", "\\\\");
}

void DebuggerSwitchAt(Token* tok) {
  if (tok->Kind != PBSC_Identifier) return;
  if (passtext::IsWord(tok->Text, "enabledebugger") || passtext::IsWord(tok->Text, "disabledebugger"))
    tok->Text = "cDebugger." + tok->Text + "()";
}

void HexadecimalNumberAt(Token* tok) {
  // A binary number too: as written ("%1010") it would be a syntax error that stops the whole
  // script, and cString.Val reads both prefixes.
  if (tok->Kind == PBSC_Number && !tok->Text.empty() && (tok->Text[0] == '$' || tok->Text[0] == '%'))
    tok->Text = "cString.Val(\"" + tok->Text + "\")";
}

void CharacterConstantAt(Token* tok) {
  const TokenText& text = tok->Text;
  if (tok->Kind == PBSC_Number && text.size() == 3 && text[0] == '\'' && text[2] == '\'')
    tok->Text = std::to_string(static_cast<unsigned char>(text[1]));
}

void TypeSuffixAt(Token* tok) {
  if (tok->Kind != PBSC_Identifier || !IsOther(tok->prev(), ".") || !IsTypeLetter(tok->Text)) return;
  Tokens::Empty(*tok);
  Tokens::Empty(*tok->prev());
}

// A pass of one step on each token, line by line.
template <void (*Step)(Token*)>
void StepOverLines(Tokens& t) {
  OverLines(t, [](Token* first, Token* stop) {
    for (Token* tok = first; tok != stop; tok = tok->next()) Step(tok);
  });
}

// The line passes in the chain's order, on one line, in two walks over it. The steps of the
// first walk each read and change only their own token (Declare empties the rest of the line,
// which no later step of that walk changes), so on one token after the other they give what
// each gives over the whole line in turn. In the second walk, Bool changes only tokens after
// its own, the increment and type steps read only their own token and the two before it, and
// no step makes a token that another one acts on.
void LinePassesIn(Token* first, Token* stop) {
  // Each step acts on tokens of one kind, and in the first walk only Declare, which ends it,
  // changes a kind: a token is given only the steps for its kind, and of those only the ones
  // whose words have its length.
  for (Token* tok = first; tok != stop; tok = tok->next()) {
    if (tok->Kind == PBSC_Identifier) {
      const TokenText& text = tok->Text;
      if (text.empty()) continue;
      if (text[0] == '#') ConstantTextAt(tok);
      if (!text.empty() && (text.front() == '*' || text.back() == '$')) PointerAndStringSuffixAt(tok);
      // CallDebugger becomes a word of none of the lengths after it.
      const size_t size = text.size();
      if (size == 12) {
        DebuggerStatementAt(tok);
      } else if (size == 7) {
        if (DeclareLineAt(tok, stop)) break;
      } else if (size == 14 || size == 15) {
        DebuggerSwitchAt(tok);
      }
    } else if (tok->Kind == PBSC_String) {
      StringBackslashAt(tok);
    } else if (tok->Kind == PBSC_Number) {
      HexadecimalNumberAt(tok);
      CharacterConstantAt(tok);
    }
  }
  // Bool ("bool") and the type step (a letter) act on names of their lengths (Bool may empty
  // its own), the increment step on "+" and "-".
  for (Token* tok = first; tok != stop; tok = tok->next()) {
    const size_t size = tok->Text.size();
    if (tok->Kind == PBSC_Identifier) {
      if (size == 4) BoolRemovalAt(tok, stop);
      else if (size == 1) TypeSuffixAt(tok);
    } else if (tok->Kind == PBSC_Other && size == 1 && (tok->Text[0] == '+' || tok->Text[0] == '-')) {
      IncrementStatementAt(tok);
    }
  }
}

}  // namespace

void ConstantTexts(Tokens& t) { StepOverLines<ConstantTextAt>(t); }
void PointerAndStringSuffixes(Tokens& t) { StepOverLines<PointerAndStringSuffixAt>(t); }
void DebuggerStatement(Tokens& t) { StepOverLines<DebuggerStatementAt>(t); }
void DeclareLines(Tokens& t) {
  OverLines(t, [](Token* first, Token* stop) {
    for (Token* tok = first; tok != stop && !DeclareLineAt(tok, stop); tok = tok->next()) {}
  });
}
void BoolRemoval(Tokens& t) {
  OverLines(t, [](Token* first, Token* stop) {
    for (Token* tok = first; tok != stop; tok = tok->next()) BoolRemovalAt(tok, stop);
  });
}
void IncrementStatements(Tokens& t) { StepOverLines<IncrementStatementAt>(t); }
void StringBackslashes(Tokens& t) { StepOverLines<StringBackslashAt>(t); }
void DebuggerSwitches(Tokens& t) { StepOverLines<DebuggerSwitchAt>(t); }
void HexadecimalNumbers(Tokens& t) { StepOverLines<HexadecimalNumberAt>(t); }
void CharacterConstants(Tokens& t) { StepOverLines<CharacterConstantAt>(t); }
void TypeSuffixes(Tokens& t) { StepOverLines<TypeSuffixAt>(t); }

void LinePasses(Tokens& t) {
  // ColonSplit and LineContinuation decide where the lines end; a line end that stays closes
  // a line, whose tokens the line passes then take.
  Token* last_end = nullptr;  // the last line end that stays; nullptr before the first
  t.Reset();
  while (Token* tok = t.StepForward()) {
    ColonSplitAt(tok);
    if (tok->Kind != PBSC_NewLine) continue;
    // Deleting makes the token before current, so a run of line ends all goes.
    if (tok->prev() && IsContinuation(tok->prev()->Text)) {
      t.Delete();
      continue;
    }
    LinePassesIn(last_end ? last_end->next() : t.First(), tok);
    last_end = tok;
  }
  LinePassesIn(last_end ? last_end->next() : t.First(), nullptr);
}

void StructuredVariables(Tokens& t) {
  bool inside = false;  // no nesting count: the first ")" ends it
  t.Reset();
  while (Token* tok = t.StepForward()) {
    if (IsOther(tok, "(")) inside = true;
    else if (IsOther(tok, ")") || tok->Kind == PBSC_NewLine) inside = false;
    if (tok->Kind != PBSC_Identifier || !IsOther(tok->prev(), ".") || IsTypeLetter(tok->Text)) continue;
    Tokens::Empty(*tok->prev());
    if (inside) Tokens::ClearText(*tok);
    else tok->Text = " = new " + tok->Text + "()";
  }
}

namespace {

void KeywordOrOperatorAt(Token* tok) {
  if (tok->Kind == PBSC_Identifier) {
    const TokenText& text = tok->Text;
    if (text.size() < 2 || text.size() > 8) return;
    if (passtext::IsWord(text, "true")) tok->Text = "true";
    else if (passtext::IsWord(text, "false")) tok->Text = "false";
    else if (passtext::IsWord(text, "break")) tok->Text = "break";
    else if (passtext::IsWord(text, "continue")) tok->Text = "continue";
    else if (passtext::IsWord(text, "or")) tok->Text = "||";
    else if (passtext::IsWord(text, "and")) tok->Text = "&&";
    else if (passtext::IsWord(text, "not")) tok->Text.assign(1, '!');  // a char, not a literal: GCC 12 warns falsely (-Wrestrict)
  } else if (IsOther(tok, "\\")) {
    tok->Text = ".";  // structure field access
  }
  // "&" is a bitwise And in both languages and stays as written.
}

}  // namespace

void KeywordsAndOperators(Tokens& t) {
  t.Reset();
  while (Token* tok = t.StepForward()) KeywordOrOperatorAt(tok);
}

void DebugAddressesCommentsAndKeywords(Tokens& t) {
  // Debug leads: on a line end or comment it changes the token before it, so a token is done
  // with once Debug has taken the token after it. The comment and keyword steps then take it:
  // they and the address step neither read nor make a text that the other changes, so their
  // order on a token does not matter. The address step reads up to three tokens after its
  // own, so it stays more than three behind the last token done with.
  DebugStep debug;
  CommentStep comments;
  // A step is given only the tokens of its kinds, and of its words' lengths.
  auto text_steps = [&](Token* tok) {
    const size_t size = tok->Text.size();
    if (tok->Kind == PBSC_Comment || (tok->Kind == PBSC_Identifier && (size == 21 || size == 23)))
      comments.At(tok);
    if ((tok->Kind == PBSC_Identifier && size >= 2 && size <= 8) || (tok->Kind == PBSC_Other && size == 1))
      KeywordOrOperatorAt(tok);
  };
  Token* address = nullptr;  // the address walk's current token; nullptr before its first step
  long address_at = -1;      // its place in the list
  auto address_steps = [&](long last) {  // up to the token at place last
    for (Token* tok; address_at < last && (tok = address ? address->next() : t.First());) {
      int steps = 0;
      address = passtext::IsChar(tok->Text, '@') ? RemoveAddressAt(tok, steps) : tok;
      address_at += 1 + steps;
    }
  };
  long at = 0;  // the place of tok
  for (Token* tok = t.First(); tok; tok = tok->next(), ++at) {
    if ((tok->Kind == PBSC_Identifier && tok->Text.size() == 5) || debug.open) debug.At(tok);
    if (Token* done = tok->prev()) text_steps(done);
    address_steps(at - 5);
  }
  debug.End(t);
  if (t.Last()) text_steps(t.Last());
  address_steps(LONG_MAX);
  t.ReturnTo(t.Last());
}

}  // namespace tavlen
