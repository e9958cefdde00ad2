#include "converter/tokenpasses/convert.h"

#include <array>
#include <bit>
#include <cstdint>
#include <iterator>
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

using passtext::IsTypeLetter;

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

// The rows of kConstants by the length of their names: bit i of kConstantsByLength[n] for a
// row i whose name has n characters.
constexpr auto kConstantsByLength = [] {
  static_assert(std::size(kConstants) <= 64);
  std::array<uint64_t, 16> rows{};
  for (size_t i = 0; i < std::size(kConstants); ++i) rows[kConstants[i].Name.size()] |= uint64_t{1} << i;
  return rows;
}();

// Keywords after which a sign opens an expression: "ProcedureReturn -1" is no increment.
bool TakesExpression(std::string_view word) {
  constexpr uint32_t kLengths = 1u << 15 | 1u << 5 | 1u << 4 | 1u << 2 | 1u << 6 | 1u << 3 | 1u << 11;
  if (word.size() >= 32 || (kLengths >> word.size() & 1) == 0) return false;  // none of the words' lengths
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

// Adapts a pass that maps framework names: it reads the run's own framework lookup, else the
// database Db over framework.db beside the program.
template <class Db, auto Pass>
bool WithFrameworkRun(Run& run) {
  if (run.framework) return Pass(run, *run.framework);
  const Db db(GetProgramPath() + "framework.db");
  return Pass(run, db);
}

// The chain, in the order of its work; a pass that stops the conversion gives false.
constexpr TokenPass kChain[] = {
    // ColonSplit, LineContinuation and the passes from ConstantTexts to TypeSuffixes, in one walk.
    {"LinePasses", Link<LinePasses>},
    // MapFrameworkNames, ConvertDeclarations, ConvertStaticVariables and ConvertEnumerations,
    // in one walk; false stops the conversion.
    {"MapFrameworkNamesAndDeclarations", WithFrameworkRun<SqliteFrameworkSource, MapFrameworkNamesAndDeclarations>},
    {"ConvertSelectBlocks", Link<ConvertSelectBlocks>},
    {"ConvertStructures", Link<ConvertStructures>},  // false stops the conversion
    {"ConvertDimArrays", Link<ConvertDimArrays>},
    {"ConvertLinkedLists", Link<ConvertLinkedLists>},
    {"ConvertMaps", Link<ConvertMaps>},
    // StructuredVariables and ConvertProcedures, in one walk.
    {"StructuredVariablesAndProcedures", Link<StructuredVariablesAndProcedures>},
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
  run.tokens.RefillGiven(std::move(code));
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
    if (passtext::ContinuesLine(tok->prev()->Text)) t.Delete();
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
  const size_t size = tok->Text.size();
  if (size >= kConstantsByLength.size()) return;
  // Only the rows of the text's length, in the table's order.
  for (uint64_t rows = kConstantsByLength[size]; rows != 0; rows &= rows - 1) {
    const ConstantRow& row = kConstants[std::countr_zero(rows)];
    if (passtext::IsWord(tok->Text, row.Name)) {
      tok->Text = row.Js;
      return;
    }
  }
}

void PointerAndStringSuffixAt(Token* tok) {
  if (tok->Kind != PBSC_Identifier) return;
  const std::string_view bare = passtext::WithoutPointerAndStringSuffix(tok->Text);
  if (bare.size() != tok->Text.size()) tok->Text = std::string(bare);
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

// The steps of the line passes that act on a string or a number: each reads and changes only
// its own token, which no other line step reads or changes, and which is no text that joins
// lines, before or after. So they may take a token as soon as the walk that finds the line
// ends reaches it. (Declare empties such a token later on, as it would have emptied it before.)
void LiteralStepsAt(Token* tok) {
  if (tok->Kind == PBSC_String) {
    StringBackslashAt(tok);
  } else if (tok->Kind == PBSC_Number && !tok->Text.empty()) {
    const char c = tok->Text[0];
    if (c == '$' || c == '%') HexadecimalNumberAt(tok);
    else if (c == '\'') CharacterConstantAt(tok);
  }
}

// True when a line step other than those of LiteralStepsAt may act on tok, as the walk that
// finds the line ends reaches it: a name that is or may become one of the steps' words (by
// losing a "*" or "$", or as a constant), a type letter after ".", a sign after a name that
// begins a line. False only where no step acts on tok; the tokens before it are final then.
[[gnu::always_inline]] inline bool MayTakeLineStep(const Token* tok) {
  const TokenText& text = tok->Text;
  const size_t size = text.size();
  if (size == 0) return false;
  const char c = text[0];
  if (tok->Kind == PBSC_Other) {
    if (size != 1 || (c != '+' && c != '-')) return false;
    const Token* name = tok->prev();
    return name && name->prev() && name->prev()->Kind == PBSC_NewLine;
  }
  if (tok->Kind != PBSC_Identifier) return false;
  if (c == '#' || c == '*' || text[size - 1] == '$') return true;
  const char letter = static_cast<char>(c | 0x20);  // a to z as Lower gives them
  switch (size) {
    case 1: return IsOther(tok->prev(), ".");
    case 4: return letter == 'b';    // bool
    case 7: return letter == 'd';    // declare
    case 12: return letter == 'c';   // calldebugger
    case 14: return letter == 'e';   // enabledebugger
    case 15: return letter == 'd';   // disabledebugger
    default: return false;
  }
}

// The line passes in the chain's order but for those of LiteralStepsAt, on one line, in one
// walk over it. The steps on a name each read and change only their own token (Declare
// empties the rest of the line, on which no step then acts), Bool changes only operators
// after its own token, which no other step reads but as "+", "-" or "." (which it makes
// none of), and the increment and type steps read only their own token and the two before
// it, which have had all their steps by then. So a token can take all its steps in turn,
// one token after the other, as each pass over the whole line would.
void LinePassesIn(Token* first, Token* stop) {
  for (Token* tok = first; tok != stop; tok = tok->next()) {
    if (tok->Kind == PBSC_Identifier) {
      const TokenText& text = tok->Text;
      if (text.empty()) continue;
      if (text[0] == '#') ConstantTextAt(tok);
      if (!text.empty() && (text.front() == '*' || text.back() == '$')) PointerAndStringSuffixAt(tok);
      // CallDebugger becomes a word of none of the lengths after it.
      size_t size = text.size();
      if (size == 12) {
        DebuggerStatementAt(tok);
      } else if (size == 7) {
        if (DeclareLineAt(tok, stop)) return;
      } else if (size == 14 || size == 15) {
        DebuggerSwitchAt(tok);
      }
      // Bool ("bool") and the type step (a letter) on names of their lengths.
      size = text.size();
      if (size == 4) BoolRemovalAt(tok, stop);
      else if (size == 1) TypeSuffixAt(tok);
    } else if (tok->Kind == PBSC_Other && tok->Text.size() == 1 && (tok->Text[0] == '+' || tok->Text[0] == '-')) {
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
  // a line, whose tokens the line passes then take from the first one that a step may act on:
  // on the tokens before it none acts.
  Token* steps_from = nullptr;  // the first such token of the current line; nullptr for none
  for (Token* tok = t.First(); tok; tok = tok->next()) {
    switch (tok->Kind) {
      case PBSC_Other:
        if (tok->Text.size() != 1) continue;
        if (tok->Text[0] != ':') {
          if (!steps_from && MayTakeLineStep(tok)) steps_from = tok;
          continue;
        }
        ColonSplitAt(tok);
        break;
      case PBSC_NewLine:
        break;
      case PBSC_Identifier:
        if (!steps_from && MayTakeLineStep(tok)) steps_from = tok;
        continue;
      default:
        LiteralStepsAt(tok);
        continue;
    }
    // Deleting makes the token before current, so a run of line ends all goes.
    if (tok->prev() && passtext::ContinuesLine(tok->prev()->Text)) {
      t.ReturnTo(tok);
      t.Delete();
      tok = t.Current();
      continue;
    }
    if (steps_from) LinePassesIn(steps_from, tok);
    steps_from = nullptr;
  }
  if (steps_from) LinePassesIn(steps_from, nullptr);
  t.ReturnTo(t.Last());
}

void StructuredVariables(Tokens& t) {
  StructuredVariableStep step;
  for (Token* tok = t.First(); tok; tok = tok->next()) step.At(tok);
  t.ReturnTo(t.Last());
}

namespace {

// The keywords by length and first letter, so that a name is compared with one or two of
// them at most.
void KeywordAt(Token* tok) {
  const TokenText& text = tok->Text;
  if (text.size() < 2) return;
  const char letter = static_cast<char>(text[0] | 0x20);  // a to z as Lower gives them
  switch (text.size()) {
    case 2:
      if (letter == 'o' && passtext::IsWord(text, "or")) tok->Text = "||";
      break;
    case 3:
      if (letter == 'a' && passtext::IsWord(text, "and")) tok->Text = "&&";
      else if (letter == 'n' && passtext::IsWord(text, "not")) tok->Text.assign(1, '!');  // a char, not a literal: GCC 12 warns falsely (-Wrestrict)
      break;
    case 4:
      if (letter == 't' && passtext::IsWord(text, "true")) tok->Text = "true";
      break;
    case 5:
      if (letter == 'f' && passtext::IsWord(text, "false")) tok->Text = "false";
      else if (letter == 'b' && passtext::IsWord(text, "break")) tok->Text = "break";
      break;
    case 8:
      if (letter == 'c' && passtext::IsWord(text, "continue")) tok->Text = "continue";
      break;
  }
}

void KeywordOrOperatorAt(Token* tok) {
  if (tok->Kind == PBSC_Identifier) {
    KeywordAt(tok);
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
  // with once Debug has taken the token after it. The comment and keyword steps then take it.
  // The address step goes last, over the "@" tokens the walk found: it and the comment and
  // keyword steps neither read nor make a text that the other changes, so their order does
  // not matter, and Debug makes no "@".
  DebugStep debug;
  CommentStep comments;
  // A step is given only the tokens of its kinds, and of its words' lengths.
  auto text_steps = [&](Token* tok) {
    switch (tok->Kind) {
      case PBSC_Identifier: {
        const size_t size = tok->Text.size();
        if (size == 21 || size == 23) comments.At(tok);
        else if (size >= 2 && size <= 8) KeywordAt(tok);
        break;
      }
      case PBSC_Comment:
        comments.At(tok);
        break;
      case PBSC_Other:
        if (passtext::IsChar(tok->Text, '\\')) tok->Text = ".";  // structure field access
        break;
      default:
        break;
    }
  };
  // The tests of a token have no branch on it, whose kind is hard to foretell: they give each
  // step the few tokens it may act on. The words of all three steps are one test: a step
  // given a word of another does nothing.
  constexpr passtext::WordShapes kWords{"debug", "true", "false", "break", "continue", "or", "and", "not",
                                        "tvl_converter_begin_raw", "tvl_converter_end_raw"};
  std::vector<Token*> addresses;  // the tokens that were "@" as the walk reached them
  Token* before = nullptr;        // the token before tok
  bool before_steps = false;      // a comment or keyword step may act on before
  for (Token* tok = t.First(); tok; before = tok, tok = tok->next()) {
    // The tests read tok as the walk reaches it: Debug changes the text of a "debug" alone
    // then, and later it may add ")" to a text, which makes no word and no "@" of one.
    const TokenKind kind = tok->Kind;
    const TokenText& text = tok->Text;
    const unsigned first = passtext::FirstInPlace(text);
    const bool one = text.size() == 1;
    const bool word = (kind == PBSC_Identifier) & kWords.Fits(text);
    if (debug.open | word) debug.At(tok);
    if (one & (first == '@')) addresses.push_back(tok);
    if (before_steps) text_steps(before);
    before_steps = word | (kind == PBSC_Comment) | ((kind == PBSC_Other) & one & (first == '\\'));
  }
  debug.End(t);
  if (t.Last()) text_steps(t.Last());
  // The address walk steps over the tokens after an "@" that RemoveAddressAt took; an "@"
  // among them is not one it reaches.
  Token* taken_from = nullptr;  // the last "@" taken
  Token* taken_to = nullptr;    // the token the walk went on after
  for (Token* at : addresses) {
    bool reached = true;
    for (Token* skipped = taken_from; skipped != taken_to;) {
      skipped = skipped->next();
      if (skipped == at) {
        reached = false;
        break;
      }
    }
    if (!reached) continue;
    int steps = 0;
    taken_to = RemoveAddressAt(at, steps);
    taken_from = at;
  }
  t.ReturnTo(t.Last());
}

}  // namespace tavlen
