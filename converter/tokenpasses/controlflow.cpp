#include "converter/tokenpasses/controlflow.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/text.h"
#include "converter/tokenpasses/lines.h"
#include "converter/tokenpasses/passtext.h"

namespace tavlen {
namespace {

// A one-character text. (Assigning a one-character literal trips a false -Wrestrict of GCC 12 at -O3.)
template <class Text>
void SetChar(Text& text, char c) {
  text.clear();
  text.push_back(c);
}

// A keyword token: an identifier whose lower-cased text is the keyword.
// A field named like a keyword («a\next», «s\default») is none.
bool IsKeyword(const Token& tok, std::string_view keyword) {
  return passtext::IsKeyword(&tok, keyword) && !passtext::IsFieldName(&tok);
}

// A header ends at the first line end or comment after it.
bool IsHeaderEnd(const Token& tok) { return tok.Kind == PBSC_NewLine || tok.Kind == PBSC_Comment; }

// Appends the token's text to text and empties the token.
void Collect(std::string& text, Token& tok) {
  text += tok.Text;
  Tokens::Empty(tok);
}

// PureBasic comparisons as JavaScript ones: "<>" is "!=", "=" is "==", and "=" followed by
// a separate ">" or "<" is ">=" or "<=" (the second token is emptied).
void RewriteComparison(Token& tok) {
  if (tok.Text == "<>") {
    tok.Text = "!=";
  } else if (tok.Text == "=") {
    Token* next = tok.next();
    if (next && (next->Text == ">" || next->Text == "<")) {
      tok.Text = next->Text + "=";
      Tokens::Empty(*next);
    } else {
      tok.Text = "==";
    }
  }
}

// Collects the tokens after tok up to the end of the header, each first given the comparison
// rewrite. Gives the last token of the header (tok itself when no token follows it there).
Token* CollectCondition(Token* tok, std::string& text) {
  for (Token* next = tok->next(); next && !IsHeaderEnd(*next); next = tok->next()) {
    tok = next;
    RewriteComparison(*tok);
    Collect(text, *tok);
  }
  return tok;
}

// The words of a Select block, as a quick test of a name.
constexpr passtext::WordShapes kSelectWords{"select", "case", "default", "endselect", "to"};
// The words of the loops around a Select, and Break, which leaves the loop: in a JavaScript
// switch a plain "break" would leave only the switch.
constexpr passtext::WordShapes kLoopWords{"for", "foreach", "while", "repeat", "next", "wend", "until", "forever", "break"};

// The value of a Select block that has a range Case ("Case 1 To 5"): the header keeps it
// there, since a JavaScript case label cannot name the switch value.
const char kSelectValue[] = "cCommon.TVL_Select";

// Whether the Select block that sel opens has a Case with To among its own Case lines
// (those of nested blocks do not count). Looks ahead without moving the cursor, over tokens
// that still lack the "break;" lines the walk puts before a Case or Default that is not the
// first of its block: each of those lines ends a Case line, so the look-ahead keeps the
// first-case state of the blocks it enters in open.
bool HasRangeCase(const Token& sel, std::vector<bool>& open) {
  open.assign(1, true);
  int depth = 0;
  bool inCase = false;
  for (const Token* tok = sel.next(); tok; tok = tok->next()) {
    if (IsKeyword(*tok, "select")) {
      ++depth;
      open.push_back(true);
    } else if (IsKeyword(*tok, "endselect")) {
      if (depth-- == 0) return false;
      open.pop_back();
    } else {
      if (IsKeyword(*tok, "case") || IsKeyword(*tok, "default")) {
        if (!open.back()) inCase = false;  // the line end of its "break;" line
        open.back() = false;
      }
      if (depth == 0 && IsKeyword(*tok, "case")) {
        inCase = true;
      } else if (IsHeaderEnd(*tok)) {
        inCase = false;
      } else if (inCase && IsKeyword(*tok, "to")) {
        return true;
      }
    }
  }
  return false;
}

void ConvertForHeader(Tokens& t, Token& forTok) {
  forTok.Text = " for ( ";
  Token* var = t.StepForward();
  if (!var) return;
  std::string variable = var->Text;
  Tokens::Empty(*var);
  // A type given to the variable («For i.i = 0») is emptied tokens before the "=".
  Token* eq = t.StepForward();
  while (eq && eq->Text.empty()) eq = t.StepForward();
  if (!eq) return;
  Tokens::Empty(*eq);

  std::string start;
  while (Token* tok = t.StepForward()) {
    if (passtext::IsWord(tok->Text, "to")) {
      Tokens::Empty(*tok);
      break;
    }
    Collect(start, *tok);
  }

  std::string limit = variable + "#groesserkleinergleich#";
  std::string step;
  bool inStep = false;
  while (Token* next = t.NextToken()) {
    if (IsHeaderEnd(*next)) break;
    Token* tok = t.StepForward();
    if (!inStep && passtext::IsWord(tok->Text, "step")) {
      Tokens::Empty(*tok);
      inStep = true;
      continue;
    }
    Collect(inStep ? step : limit, *tok);
  }

  // The direction is judged on the step text's first character alone.
  bool down = !step.empty() && step[0] == '-';
  std::string increment;
  if (step.empty()) increment = variable + "++) {";
  else if (down) increment = variable + "=" + variable + step + ") {";
  else increment = variable + "=" + variable + "+" + step + ") {";
  std::string header = "var " + variable + "=" + start + ";" + limit + "; " + increment;
  t.Current()->Text = ReplaceString(header, "#groesserkleinergleich#", down ? ">=" : "<=");
}

}  // namespace

namespace {

// A loop's word or Break at tok, in the walk of ConvertSelectBlocks over blocks (see there). A
// Break whose innermost block is a Select leaves the loop around it by that loop's label,
// which goes in a token of its own before the loop's keyword. A ForEach loop becomes more than
// one statement, so no label can name it; a Break there stays as it is.
void LoopWordAt(Tokens& t, Token* tok, std::vector<Token*>& blocks, int& labels) {
  if (IsKeyword(*tok, "for") || IsKeyword(*tok, "foreach") || IsKeyword(*tok, "while") ||
      IsKeyword(*tok, "repeat")) {
    blocks.push_back(tok);
  } else if (IsKeyword(*tok, "next") || IsKeyword(*tok, "wend") || IsKeyword(*tok, "until") ||
             IsKeyword(*tok, "forever")) {
    if (!blocks.empty() && blocks.back()) blocks.pop_back();
  } else if (IsKeyword(*tok, "break") && !blocks.empty() && !blocks.back()) {
    const Token* after = tok->next();
    if (after && after->Kind != PBSC_NewLine && after->Kind != PBSC_Comment) return;  // a level
    auto loop = std::find_if(blocks.rbegin(), blocks.rend(), [](const Token* b) { return b != nullptr; });
    if (loop == blocks.rend() || IsKeyword(**loop, "foreach")) return;
    Token* keyword = *loop;
    Token* label = keyword->prev();
    if (!label || label->Kind != PBSC_Other || label->Text.compare(0, 9, "TVL_Loop_") != 0) {
      t.ReturnTo(keyword);
      label = t.InsertBefore();
      label->Text = "TVL_Loop_" + std::to_string(++labels) + ":";
      label->Kind = PBSC_Other;
      t.ReturnTo(tok);
    }
    tok->Text = "break " + std::string(label->Text.view().substr(0, label->Text.size() - 1));
    tok->Kind = PBSC_Other;
  }
}

}  // namespace

void ConvertSelectBlocks(Tokens& t) {
  // The texts. A Case with several values becomes one JavaScript label per value
  // ("case 1: case 2:"), since "case 1, 2:" would match only the last value. A range
  // "a To b" becomes a label that equals the switch value only inside the range; its block
  // keeps the value in kSelectValue for that. Nested blocks overwrite it harmlessly: a
  // switch evaluates its labels before it runs any case.
  const std::string value = kSelectValue;
  bool headOpen = false, caseOpen = false, caseValues = false, rangeOpen = false;
  int depth = 0;
  Token* pieceStart = nullptr;  // the first token of the current value of a Case line
  std::vector<bool> lookAhead;  // the first-case states of HasRangeCase
  auto endPiece = [&](Token* last) {
    if (rangeOpen && last) last->Text += " ? " + value + " : NaN)";
    rangeOpen = false;
  };
  // Gives tok its text; every token before it has had its own.
  auto convert = [&](Token* tok) {
    if (IsKeyword(*tok, "select")) {
      tok->Text = HasRangeCase(*tok, lookAhead) ? "switch (" + value + " = " : "switch (";
      headOpen = true;
    } else if (IsKeyword(*tok, "case")) {
      tok->Text = "case";
      caseOpen = caseValues = true;
      depth = 0;
      pieceStart = tok->next();
    } else if (IsKeyword(*tok, "default")) {
      tok->Text = "default";
      caseOpen = true;
    } else if (IsKeyword(*tok, "endselect")) {
      SetChar(tok->Text, '}');
    } else if (IsHeaderEnd(*tok)) {
      Token* last = tok->prev();
      if (headOpen && last) last->Text += ") {";
      headOpen = false;
      if (caseValues) endPiece(last);
      if (caseOpen && last) last->Text += ":";
      caseOpen = caseValues = false;
    } else if (caseValues && depth == 0 && !rangeOpen && pieceStart && pieceStart != tok &&
               IsKeyword(*tok, "to")) {
      // The range's test goes in a token of its own before the lower bound, which stays
      // as it is for the later passes (an array element, a list or map access).
      t.ReturnTo(pieceStart);
      Token* test = t.InsertBefore();
      test->Text = "(" + value + " >=";
      test->Kind = PBSC_Other;
      t.ReturnTo(tok);
      tok->Text = "&& " + value + " <=";
      rangeOpen = true;
    } else if (caseValues && tok->Kind == PBSC_Other) {
      if (tok->Text == "(") {
        ++depth;
      } else if (tok->Text == ")") {
        --depth;
      } else if (tok->Text == "," && depth == 0 && tok->prev()) {
        endPiece(tok->prev());
        tok->prev()->Text += ":";
        tok->Text = "case";
        pieceStart = tok->next();
      }
    }
  };

  // One walk: a "break;" line goes before every Case and Default but the first of its
  // block, and then each token, the new ones included, gets its text. Each open block has
  // its own first-case state, so a nested block neither gets a break before its own first
  // case nor takes away the break that the outer block's next case needs.
  std::vector<bool> firstCase{true};
  // The open loops and Select blocks, innermost last: a loop's keyword, nullptr for a Select.
  std::vector<Token*> blocks;
  int labels = 0;
  for (Token* tok = t.First(); tok; tok = tok->next()) {
    // Only the names of the block's words, header ends that close an open header or Case
    // line and, among a Case's values, operators take part: on any other token convert
    // changes nothing. The test has no branch on the token, whose kind is hard to foretell.
    const TokenKind kind = tok->Kind;
    const bool identifier = kind == PBSC_Identifier;
    const bool loopWord = identifier & kLoopWords.Fits(tok->Text);
    const bool word = identifier & kSelectWords.Fits(tok->Text);
    const bool end = ((kind == PBSC_NewLine) | (kind == PBSC_Comment)) & (headOpen | caseOpen | caseValues);
    const bool value = (kind == PBSC_Other) & caseValues;
    if (loopWord) LoopWordAt(t, tok, blocks, labels);
    if (!(word | end | value)) continue;
    if (IsKeyword(*tok, "select")) {
      firstCase.push_back(true);
      blocks.push_back(nullptr);
    } else if (IsKeyword(*tok, "endselect")) {
      if (firstCase.size() > 1) firstCase.pop_back();
      else firstCase.back() = true;
      if (!blocks.empty() && !blocks.back()) blocks.pop_back();
    } else if (IsKeyword(*tok, "case") || IsKeyword(*tok, "default")) {
      if (!firstCase.back()) {
        t.ReturnTo(tok);
        Token* brk = t.InsertBefore();
        brk->Text = "break;";
        brk->Kind = PBSC_Identifier;
        t.StepForward();
        Token* lineEnd = t.InsertBefore();
        SetChar(lineEnd->Text, '\n');
        lineEnd->Kind = PBSC_NewLine;
        t.StepForward();
        convert(brk);
        convert(lineEnd);
      }
      firstCase.back() = false;
    }
    convert(tok);
  }
  t.ReturnTo(t.Last());
}

namespace {

// For or Next at tok, the walk's current token: the header or the line is rewritten, and the
// walk goes on after it. Only the tokens from tok on change.
void ForLoopAt(Tokens& t, Token* tok) {
  if (tok->Kind != PBSC_Identifier || tok->Text.size() < 3 || tok->Text.size() > 4) return;
  if (IsKeyword(*tok, "for")) {
    ConvertForHeader(t, *tok);
  } else if (IsKeyword(*tok, "next")) {
    // Next and the rest of its line (a variable name, a comment) leave only "}".
    Tokens::Empty(*tok);
    while (Token* next = t.NextToken()) {
      if (next->Kind == PBSC_NewLine) break;
      Tokens::Empty(*t.StepForward());
    }
    SetChar(t.Current()->Text, '}');
  }
}

// While, Repeat and If each read and change only the tokens of one line (If also reads the
// line end that closes its condition), so each can run line by line: over the tokens from
// first up to, not including, stop (a NewLine token, or nullptr for the end of the list).

void WhileLoopsIn(Token* first, Token* stop) {
  for (Token* tok = first; tok != stop; tok = tok->next()) {
    if (tok->Kind != PBSC_Identifier) continue;
    if (IsKeyword(*tok, "while")) {
      std::string condition = "while (";
      Tokens::Empty(*tok);
      Token* last = CollectCondition(tok, condition);
      tok->Text = condition + ") {";
      tok = last;
    } else if (IsKeyword(*tok, "wend")) {
      SetChar(tok->Text, '}');
    }
  }
}

void RepeatLoopsIn(Token* first, Token* stop) {
  for (Token* tok = first; tok != stop; tok = tok->next()) {
    if (tok->Kind != PBSC_Identifier) continue;
    if (IsKeyword(*tok, "repeat")) {
      tok->Text = "do {";
    } else if (IsKeyword(*tok, "forever")) {
      tok->Text = " } while ( true );";
    } else if (IsKeyword(*tok, "until")) {
      std::string condition;
      Tokens::Empty(*tok);
      Token* last = CollectCondition(tok, condition);
      last->Text = " } while ( !(" + condition + ") );";
      tok = last;
    }
  }
}

// The line end stop is read too: it closes a condition left open.
void IfBlocksIn(Token* first, Token* stop) {
  bool conditionOpen = false;
  for (Token* tok = first; tok; tok = tok->next()) {
    if (tok->Kind != PBSC_Identifier && !conditionOpen) {
      if (tok == stop) return;
      continue;
    }
    if (IsKeyword(*tok, "if")) {
      tok->Text = "if (";
      conditionOpen = true;
    } else if (IsKeyword(*tok, "elseif")) {
      tok->Text = "} else if (";
      conditionOpen = true;
    } else if (IsKeyword(*tok, "else")) {
      tok->Text = "} else {";
    } else if (IsKeyword(*tok, "endif")) {
      SetChar(tok->Text, '}');
      conditionOpen = false;
    } else if (conditionOpen && IsHeaderEnd(*tok)) {
      if (tok->prev()) tok->prev()->Text += ") {";
      conditionOpen = false;
    } else if (conditionOpen && tok->Kind == PBSC_Other) {
      RewriteComparison(*tok);
    }
    if (tok == stop) return;
  }
}

}  // namespace

void ConvertForLoops(Tokens& t) {
  t.Reset();
  while (Token* tok = t.StepForward()) ForLoopAt(t, tok);
}

void ConvertWhileLoops(Tokens& t) { OverLines(t, WhileLoopsIn); }
void ConvertRepeatLoops(Tokens& t) { OverLines(t, RepeatLoopsIn); }
void ConvertIfBlocks(Tokens& t) { OverLines(t, IfBlocksIn); }

void ConvertLoopsAndIfBlocks(Tokens& t) {
  // The For walk changes only tokens from its current one on: a line end it reaches closes a
  // line that it is done with, and the line passes take that line then. Each line pass
  // starts at the line's first token that holds one of its words and is left out where
  // there is none: the tokens the For walk steps over are emptied, no pass makes a word of
  // another, and before its first word a pass changes nothing.
  Token* firstWhile = nullptr;   // the line's first While or Wend
  Token* firstRepeat = nullptr;  // its first Repeat, ForEver or Until
  Token* firstIf = nullptr;      // its first If, ElseIf, Else or EndIf
  bool marked = false;           // one of them is set
  auto line = [&](Token* stop) {
    if (firstWhile) WhileLoopsIn(firstWhile, stop);
    if (firstRepeat) RepeatLoopsIn(firstRepeat, stop);
    if (firstIf) IfBlocksIn(firstIf, stop);
    firstWhile = firstRepeat = firstIf = nullptr;
    marked = false;
  };
  auto mark = [&](Token*& first, Token* tok) {
    if (!first) first = tok;
    marked = true;
  };
  constexpr passtext::WordShapes kWords{"for", "next", "while", "wend", "repeat", "forever", "until",
                                        "if", "elseif", "else", "endif"};
  for (Token* tok = t.First(); tok; tok = tok->next()) {
    // Only the loops' and blocks' names and the end of a line that holds one take part; the
    // test has no branch on the token, whose kind is hard to foretell.
    const TokenKind kind = tok->Kind;
    const bool word = (kind == PBSC_Identifier) & kWords.Fits(tok->Text);
    if (!(word | ((kind == PBSC_NewLine) & marked))) continue;
    if (kind == PBSC_NewLine) {
      line(tok);
      continue;
    }
    const TokenText& text = tok->Text;
    const char letter = static_cast<char>(text[0] | 0x20);  // a to z as Lower gives them
    switch (text.size()) {
      case 2:
        if (letter == 'i' && passtext::IsWord(text, "if")) mark(firstIf, tok);
        break;
      case 3:
        if (letter == 'f') {
          t.ReturnTo(tok);
          ForLoopAt(t, tok);
          tok = t.Current();
        }
        break;
      case 4:
        if (letter == 'n') {
          t.ReturnTo(tok);
          ForLoopAt(t, tok);
          tok = t.Current();
        } else if (letter == 'w' && passtext::IsWord(text, "wend")) {
          mark(firstWhile, tok);
        } else if (letter == 'e' && passtext::IsWord(text, "else")) {
          mark(firstIf, tok);
        }
        break;
      case 5:
        if (letter == 'w' && passtext::IsWord(text, "while")) mark(firstWhile, tok);
        else if (letter == 'u' && passtext::IsWord(text, "until")) mark(firstRepeat, tok);
        else if (letter == 'e' && passtext::IsWord(text, "endif")) mark(firstIf, tok);
        break;
      case 6:
        if (letter == 'r' && passtext::IsWord(text, "repeat")) mark(firstRepeat, tok);
        else if (letter == 'e' && passtext::IsWord(text, "elseif")) mark(firstIf, tok);
        break;
      case 7:
        if (letter == 'f' && passtext::IsWord(text, "forever")) mark(firstRepeat, tok);
        break;
    }
  }
  line(nullptr);
  t.ReturnTo(t.Last());
}

}  // namespace tavlen
