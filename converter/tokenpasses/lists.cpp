#include "converter/tokenpasses/lists.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/text.h"

namespace tavlen {

namespace elements {

bool EndsStatement(const Token* token) {
  return token->Kind == PBSC_NewLine || token->Kind == PBSC_Comment;
}

bool StartsStatement(const Token* token) {
  const Token* p = token->prev();
  while (p && p->Text.empty()) p = p->prev();
  return !p || p->Kind == PBSC_NewLine || p->Text.back() == '\n';
}

Token* StepWithin(Tokens& t) {
  Token* next = t.NextToken();
  if (!next || EndsStatement(next)) return nullptr;
  return t.StepForward();
}

Value ValueAfter(const Token* eq) {
  const Token* v = eq->next();
  if (!v || EndsStatement(v)) return Value::None;
  if (v->Text.empty()) return Value::Expression;
  for (const Token* n = v->next(); n && !EndsStatement(n); n = n->next()) {
    if (!n->Text.empty()) return Value::Expression;
  }
  return Value::Single;
}

void CloseStatement(Tokens& t, Token* after, const std::string& text) {
  t.ReturnTo(after);
  while (StepWithin(t)) {
  }
  Token* close;
  if (t.NextToken()) {
    t.StepForward();
    close = t.InsertBefore();
  } else {
    close = t.Add();
  }
  close->Text = text;
  t.ReturnTo(after);
}

bool StepEmpty(Tokens& t, int times) {
  for (int i = 0; i < times; ++i) {
    Token* token = StepWithin(t);
    if (!token) return false;
    Tokens::Empty(*token);
  }
  return true;
}

bool StepClear(Tokens& t, int times) {
  for (int i = 0; i < times; ++i) {
    Token* token = StepWithin(t);
    if (!token) return false;
    Tokens::ClearText(*token);
  }
  return true;
}

void DropDeclarationTail(Tokens& t) {
  if (t.NextTokenIs(".")) {
    t.StepForward();
    t.DeleteKeepNext();
  }
  for (int i = 0; i < 6; ++i) t.DropEmptyNextToken();
  if (t.NextTokenIs("(")) {
    t.StepForward();
    t.Delete();
  }
  if (t.NextTokenIs(")")) {
    t.StepForward();
    t.Delete();
  }
}

void CollectDeclaration(Tokens& t, Declared& declared) {
  Token* name = StepWithin(t);
  if (!name) return;
  const size_t n = declared.Declare(name->Text);
  while (Token* cur = StepWithin(t)) {
    if (cur->Text == ".") {
      Token* structure = StepWithin(t);
      if (!structure) break;
      declared.structures[n] = structure->Text;
      Tokens::Empty(*structure);
      StepEmpty(t, 2);
      break;
    }
    if (cur->Text == "(") {
      declared.structures[n] = kNoStruct;
      Tokens::Empty(*cur);
      StepEmpty(t, 1);
      break;
    }
  }
}

}  // namespace elements

namespace {

using namespace elements;

using Lists = Declared;


// lst() reads the current element; lst() = value at the start of a statement assigns it.
void ConvertAccesses(Tokens& t, const Lists& lists) {
  t.Reset();
  while (Token* tok = t.StepForward()) {
    if (tok->Kind != PBSC_Identifier) continue;
    Token* open = tok->next();
    if (!open || !passtext::IsChar(open->Text, '(')) continue;
    Token* close = open->next();
    if (!close || !passtext::IsChar(close->Text, ')')) continue;
    if (!lists.Holds(tok->Text)) continue;
    Token* eq = close->next();
    Value value = Value::None;
    // A list declared without a type has no entry and is only ever read.
    if (!lists.StructureOf(tok->Text).empty() && eq && eq->Text == "=" && StartsStatement(tok)) value = ValueAfter(eq);
    if (value == Value::None) {
      tok->Text += ".getData()";
      StepEmpty(t, 2);
      continue;
    }
    StepEmpty(t, 3);
    if (value == Value::Single) {
      Token* v = t.StepForward();
      eq->Text = ".setData(" + v->Text + ")";
      Tokens::Empty(*v);
      t.StepBack();
    } else {
      // The value is the whole rest of the statement; its tokens stay for the later passes.
      eq->Text = ".setData(";
      CloseStatement(t, eq, ")");
    }
  }
}

// DeleteElement(lst(), flags): a "," is the third token after the list argument (after the
// two that the element read emptied). The flags then stay as the call's argument, as the
// index of SelectElement does, so that no stray tokens break the statement.
bool FlagsFollow(const Token* argument) {
  const Token* t = argument;
  for (int i = 0; i < 3 && t; ++i) t = t->next();
  return t && t->Kind == PBSC_Other && t->Text == ",";
}

// The command's argument with its element read removed: the list's name.
std::string ArgumentName(const Token* argument) { return ReplaceString(argument->Text, ".getData()", ""); }

// The list command that text names, in lower case; "" for none. The length picks the
// one or two commands it can be.
std::string_view ListCommand(std::string_view text) {
  static constexpr passtext::WordShapes kShapes = {
      "newlist",     "addelement",    "listsize",        "clearlist",   "listindex",     "firstelement", "nextelement",
      "previouselement", "lastelement", "deleteelement", "csort.randomizelist", "selectelement", "foreach"};
  if (!kShapes.MayBe(text)) return {};
  std::string_view a, b;
  switch (text.size()) {
    case 7: a = "newlist", b = "foreach"; break;
    case 8: a = "listsize"; break;
    case 9: a = "clearlist", b = "listindex"; break;
    case 10: a = "addelement"; break;
    case 11: a = "nextelement", b = "lastelement"; break;
    case 12: a = "firstelement"; break;
    case 13: a = "deleteelement", b = "selectelement"; break;
    case 15: a = "previouselement"; break;
    case 19: a = "csort.randomizelist"; break;
    default: return {};
  }
  if (passtext::IsWord(text, a)) return a;
  if (!b.empty() && passtext::IsWord(text, b)) return b;
  return {};
}

// One command statement: tok names the command word (in lower case); the cursor is on tok
// and stays on the last token the statement handled.
void ConvertStatement(Tokens& t, const Lists& lists, Token* tok, std::string_view word) {
  if (word == "newlist") {
    Tokens::Empty(*tok);
    Token* name = StepWithin(t);
    if (!name) return;
    name->Text += " = new cLinkedList() ";
    DropDeclarationTail(t);
  } else if (word == "addelement") {
    Tokens::Empty(*tok);
    if (!StepEmpty(t)) return;
    Token* argument = StepWithin(t);
    if (!argument) return;
    const std::string a = ArgumentName(argument);
    const std::string s = lists.StructureOf(a);
    if (!s.empty() && s != kNoStruct) argument->Text = a + ".AddElement(new " + s + ")";
    else argument->Text = a + ".AddElement()";
    StepEmpty(t, 3);
  } else if (word == "listsize" || word == "clearlist" || word == "listindex" || word == "firstelement" ||
             word == "nextelement" || word == "previouselement" || word == "lastelement" ||
             word == "deleteelement" || word == "csort.randomizelist" || word == "selectelement") {
    const std::string k = tok->Text;
    Tokens::Empty(*tok);
    if (!StepEmpty(t)) return;
    Token* argument = StepWithin(t);
    if (!argument) return;
    const std::string a = ArgumentName(argument);
    if (word == "csort.randomizelist") argument->Text = k + "(" + a + ")";
    else if (word == "selectelement" || (word == "deleteelement" && FlagsFollow(argument)))
      argument->Text = a + "." + k + "(";
    else argument->Text = a + "." + k + "()";
    StepEmpty(t, 3);
  } else if (word == "foreach") {
    Tokens::Empty(*tok);
    Token* argument = StepWithin(t);
    if (!argument) return;
    const std::string a = ArgumentName(argument);
    argument->Text = a + ".ForEach_Init();\nwhile (" + a + ".ForEach()) {\n";
    argument->Kind = PBSC_Other;
    StepEmpty(t, 2);
  }
}

void ConvertStatements(Tokens& t, const Lists& lists, const std::vector<Token*>& commands) {
  VisitCommands(t, commands, [](std::string_view text) { return ListCommand(text); }, [&](Token* tok, std::string_view word) { ConvertStatement(t, lists, tok, word); });
}

}  // namespace

void ConvertLinkedLists(Tokens& t) {
  Lists lists;
  std::vector<Token*> commands;
  auto command = [](std::string_view text) { return ListCommand(text); };
  CollectDeclarations(t, "newlist", lists, command, commands);
  if (!lists.names.Empty()) ConvertAccesses(t, lists);  // without lists there is no access
  ConvertStatements(t, lists, commands);
}

}  // namespace tavlen
