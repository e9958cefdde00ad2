#include "converter/tokenpasses/lists.h"

#include <vector>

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

Token* CloseStatement(Tokens& t, Token* after, std::string_view text) {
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
  return close;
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

bool StepDropClose(Tokens& t) {
  Token* token = StepWithin(t);
  if (!token) return false;
  if (!token->Text.empty() && token->Text[0] == ')') passtext::DropClosingParenthesis(*token);
  else Tokens::Empty(*token);
  return true;
}

void DropDeclarationTail(Tokens& t) {
  auto nextIs = [&t](char c) {
    const Token* next = t.NextToken();
    return next && passtext::IsChar(next->Text, c);
  };
  if (nextIs('.')) {
    t.StepForward();
    t.DeleteKeepNext();
  }
  // Up to six empty tokens go; the first that is not empty ends the run.
  for (int i = 0; i < 6; ++i) {
    const Token* next = t.NextToken();
    if (!next || !next->Text.empty()) break;
    t.DropEmptyNextToken();
  }
  if (nextIs('(')) {
    t.StepForward();
    t.Delete();
  }
  if (nextIs(')')) {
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


// A name directly followed by "()": where an element access may stand.
[[gnu::always_inline]] inline bool AccessShape(const Token* tok) {
  if (tok->Kind != PBSC_Identifier) return false;
  const Token* open = tok->next();
  if (!open || !passtext::IsChar(open->Text, '(')) return false;
  return passtext::ClosingParenthesis(open->next());
}

// lst() reads the current element; lst() = value at the start of a statement assigns it.
// Returns the token that now begins an access of its own because the ")" that closes an
// assigned expression follows its "(" (as in "lst() = f("); nullptr otherwise.
Token* ConvertAccess(Tokens& t, const Lists& lists, Token* tok) {
  if (!AccessShape(tok)) return nullptr;
  const size_t list = lists.names.Find(tok->Text);
  if (list == passtext::NameSet::npos) return nullptr;
  t.ReturnTo(tok);
  Token* open = tok->next();
  Token* close = open->next();
  Token* eq = close->next();
  Value value = Value::None;
  // A list declared without a type has no entry and is only ever read.
  if (!lists.structures[list].empty() && eq && eq->Text == "=" && StartsStatement(tok)) value = ValueAfter(eq);
  if (value == Value::None) {
    tok->Text += ".getData()";
    StepEmpty(t, 1);
    passtext::DropClosingParenthesis(*t.StepForward());  // a Select or Case line's end stays
    return nullptr;
  }
  StepEmpty(t, 3);
  if (value == Value::Single) {
    Token* v = t.StepForward();
    eq->Text = Joined{".setData(", v->Text, ")"}.View();
    Tokens::Empty(*v);
    return nullptr;
  }
  // The value is the whole rest of the statement; its tokens stay for the later passes.
  eq->Text = ".setData(";
  const Token* closing = CloseStatement(t, eq, ")");
  Token* before = closing->prev();
  return passtext::IsChar(before->Text, '(') ? before->prev() : nullptr;
}

// The accesses, in the order a walk over every token reaches them. An access skips no
// token that could begin another (its "(", ")", "=" and a single value cannot), so visiting
// the collected ones in turn is that walk.
void ConvertAccesses(Tokens& t, const Lists& lists, const std::vector<Token*>& accesses) {
  for (size_t next = 0; next < accesses.size();) {
    passtext::PrefetchAhead(accesses, next);
    Token* tok = accesses[next++];
    Token* added = ConvertAccess(t, lists, tok);
    if (!added) continue;
    // The accesses before it in the assigned expression come first. None of them begins a
    // statement, so none assigns and none adds another.
    for (Token* p = tok->next(); p != added; p = p->next())
      if (next < accesses.size() && accesses[next] == p) ConvertAccess(t, lists, accesses[next++]);
    ConvertAccess(t, lists, added);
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

// Appends the command's argument with its element read removed: the list's name.
Joined& AppendName(Joined& text, const Token* argument) { return text.AppendReplaced(argument->Text, ".getData()", ""); }

// The list command that text names, in lower case; "" for none. The length picks the
// one or two commands it can be.
constexpr CommandShapes kListCommandShapes = {
    "newlist",     "addelement",    "listsize",        "clearlist",   "listindex",     "firstelement", "nextelement",
    "previouselement", "lastelement", "deleteelement", "csort.randomizelist", "selectelement", "foreach"};
std::string_view ListCommand(std::string_view text) {
  if (!kListCommandShapes.Words().MayBe(text)) return {};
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
  if (IsAsciiWord(text, a)) return a;
  if (!b.empty() && IsAsciiWord(text, b)) return b;
  return {};
}

// One command statement: tok names the command word (in lower case, one that ListCommand
// gives); the cursor is on tok and stays on the last token the statement handled.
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
    Joined text;
    const std::string& s = lists.StructureOf(AppendName(text, argument).View());
    if (!s.empty() && s != kNoStruct) text.Append(".AddElement(new ").Append(s).Append(")");
    else text.Append(".AddElement()");
    argument->Text = text.View();
    StepEmpty(t, 2) && StepDropClose(t);
  } else if (word == "foreach") {
    Tokens::Empty(*tok);
    Token* argument = StepWithin(t);
    if (!argument) return;
    Joined a;
    AppendName(a, argument);
    argument->Text = Joined{a.View(), ".ForEach_Init();\nwhile (", a.View(), ".ForEach()) {\n"}.View();
    argument->Kind = PBSC_Other;
    StepEmpty(t, 2);
  } else {  // listsize, clearlist, listindex, the element moves, deleteelement, csort.randomizelist, selectelement
    const Joined k{tok->Text};
    Tokens::Empty(*tok);
    if (!StepEmpty(t)) return;
    Token* argument = StepWithin(t);
    if (!argument) return;
    Joined text;
    if (word == "csort.randomizelist") {
      // With a range after the list («RandomizeList(l(), 0, 4)») the call stays open for it.
      AppendName(text.Append(k.View()).Append("("), argument).Append(FlagsFollow(argument) ? ", " : ")");
    } else {
      const bool open = word == "selectelement" || (word == "deleteelement" && FlagsFollow(argument));
      AppendName(text, argument).Append(".").Append(k.View()).Append(open ? "(" : "()");
    }
    argument->Text = text.View();
    StepEmpty(t, 2) && StepDropClose(t);
  }
}

void ConvertStatements(Tokens& t, const Lists& lists, const std::vector<Token*>& commands) {
  VisitCommands(t, commands, [](std::string_view text) { return ListCommand(text); }, [&](Token* tok, std::string_view word) { ConvertStatement(t, lists, tok, word); });
}

}  // namespace

void ConvertLinkedLists(Tokens& t) {
  Lists lists;
  std::vector<Token*> commands;
  std::vector<passtext::Sighting> accesses;
  auto command = [](std::string_view text) { return ListCommand(text); };
  auto access = [](const Token* tok) { return AccessShape(tok); };
  CollectDeclarations(t, "newlist", lists, command, kListCommandShapes, commands, access, accesses);
  if (!lists.names.Empty()) ConvertAccesses(t, lists, passtext::MayBeNames(accesses, lists.names));  // without lists there is no access
  ConvertStatements(t, lists, commands);
}

}  // namespace tavlen
