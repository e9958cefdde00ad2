#include "converter/tokenpasses/maps.h"

#include <vector>

#include "converter/tokenpasses/lists.h"

namespace tavlen {

namespace {

using namespace elements;

using Maps = Declared;


// The ")" that closes open, counting the parentheses of the key between them; nullptr when
// the statement ends first.
Token* MatchingClose(Token* open) {
  int depth = 0;
  for (Token* n = open->next(); n && !EndsStatement(n); n = n->next()) {
    if (passtext::IsChar(n->Text, '(')) ++depth;
    else if (passtext::ClosingParenthesis(n) && depth-- == 0) return n;
  }
  return nullptr;
}

// A name directly followed by "(": where an element access may stand.
[[gnu::always_inline]] inline bool AccessShape(const Token* tok) {
  if (tok->Kind != PBSC_Identifier) return false;
  const Token* open = tok->next();
  return open && passtext::IsChar(open->Text, '(');
}

// The value after eq (the cursor on eq) becomes call's argument: a single
// token takes the call around its text, a longer value is closed with ")" at the statement's end.
void AssignValue(Tokens& t, Token* eq, Value value, std::string_view call) {
  if (value == Value::Single) {
    Token* v = t.StepForward();
    v->Text = Joined{call, v->Text, ")"}.View();
  } else {
    eq->Text = call;
    CloseStatement(t, eq, ")");
  }
}

// m(key) reads an element, m() the current one; either followed by "=" at the start of a
// statement assigns it. The value is stored as it is, for a map of a structure too: the
// element is then that structure object. tok is a name of the maps followed by "("; the
// cursor is on it and stays on the last token the access handled.
void ConvertAccess(Tokens& t, Token* tok) {
  Token* open = tok->next();
  Token* close = MatchingClose(open);
  if (!close) return;
  Token* eq = close->next();
  Value value = Value::None;
  if (eq && eq->Text == "=" && StartsStatement(tok)) value = ValueAfter(eq);

  // What a Select or Case line gave the ")" stays when the ")" goes.
  if (close == open->next()) {  // the current element
    if (value == Value::None) {
      tok->Text += ".getData()";
      StepClear(t, 1);
      passtext::DropClosingParenthesis(*t.StepForward());
      return;
    }
    const Joined call{tok->Text, ".setData("};
    Tokens::ClearText(*tok);
    StepClear(t, 3);
    AssignValue(t, eq, value, call.View());
    return;
  }

  if (close == open->next()->next()) {  // a key of one token
    const std::string_view key = open->next()->Text;
    if (value == Value::None) {
      tok->Text = Joined{tok->Text, ".getData2(", key, ")"}.View();
      StepClear(t, 2);
      passtext::DropClosingParenthesis(*t.StepForward());
      return;
    }
    const Joined call{".setData2(", key, ", "};
    StepClear(t, 4);
    AssignValue(t, eq, value, call.View());
    return;
  }

  // A key of several tokens stays in place as the call's argument, so that the later
  // passes still convert it (operators, nested accesses, calls); the walk goes on into it.
  if (value == Value::None) {
    tok->Text += ".getData2(";
    Tokens::ClearText(*open);
    return;
  }
  open->Text = ".setData2(";
  close->Text = ", ";
  Tokens::ClearText(*eq);
  CloseStatement(t, eq, ")");
  t.ReturnTo(open);
}

// The accesses, in the order a walk over every token reaches them. An access makes no token
// begin one that did not (no text becomes "(" or a name, no token an identifier), so the
// collected tokens hold every access the walk would find.
void ConvertAccesses(Tokens& t, const Maps& maps, const std::vector<Token*>& accesses) {
  auto alive = [&](const Token* tok) { return AccessShape(tok) && maps.Holds(tok->Text); };
  VisitInOrder(t, accesses, alive, [&](Token* tok) { ConvertAccess(t, tok); });
}

// The map command that text names, in lower case; "" for none.
constexpr CommandShapes kMapCommandShapes = {"newmap", "cmap.addmapelement", "cmap.findmapelement",
                                                    "cmap.mapkey", "cmap.mapsize"};
std::string_view MapCommand(std::string_view text) {
  if (!kMapCommandShapes.Words().MayBe(text)) return {};
  // Each command has a length of its own.
  std::string_view command;
  switch (text.size()) {
    case 6: command = "newmap"; break;
    case 11: command = "cmap.mapkey"; break;
    case 12: command = "cmap.mapsize"; break;
    case 18: command = "cmap.addmapelement"; break;
    case 19: command = "cmap.findmapelement"; break;
    default: return {};
  }
  return IsAsciiWord(text, command) ? command : std::string_view{};
}

// One command statement: tok names the command word (in lower case); the cursor is on tok
// and stays on the last token the statement handled.
void ConvertStatement(Tokens& t, const Maps& maps, Token* tok, std::string_view word) {
  if (word == "newmap") {
    Tokens::Empty(*tok);
    Token* name = StepWithin(t);
    if (!name) return;
    const std::string& s = maps.StructureOf(name->Text);
    if (s == kNoStruct || s.empty()) name->Text += " = new cMap(); ";
    else name->Text = Joined{name->Text, " = new cMap(", s, "); "}.View();
    DropDeclarationTail(t);
  } else if (word == "cmap.addmapelement" || word == "cmap.findmapelement") {
    Joined m;
    m.AppendReplaced(tok->Text, "cMap.", "");
    Tokens::ClearText(*tok);
    Token* open = StepWithin(t);
    if (!open) return;
    m.Append(open->Text);
    Tokens::ClearText(*open);
    if (!StepWithin(t)) return;
    if (t.NextTokenIs(")")) {
      t.StepForward();
      m.Append(")");
      Tokens::ClearText(*t.Current());
    }
    Token* argument = t.Current();
    Joined text;
    text.AppendReplaced(argument->Text, ".getData()", "").Append(".").Append(m.View());
    argument->Text = text.View();
    // The separator after the map argument goes; the key and the call's ")" stay.
    Token* reached = nullptr;
    for (int i = 0; i < 3; ++i) {
      reached = StepWithin(t);
      if (!reached) break;
    }
    if (reached && reached->Text != ")") Tokens::ClearText(*reached);
  } else if (word == "cmap.mapkey" || word == "cmap.mapsize") {
    Joined with;
    with.Append(".").AppendReplaced(tok->Text, "cMap.", "").Append("()");
    Tokens::ClearText(*tok);
    if (!StepClear(t)) return;
    Token* argument = StepWithin(t);
    if (!argument) return;
    Joined text;
    text.AppendReplaced(argument->Text, ".getData()", with.View());
    argument->Text = text.View();
    StepClear(t, 2) && StepDropClose(t);
  }
}

void ConvertStatements(Tokens& t, const Maps& maps, const std::vector<Token*>& commands) {
  VisitCommands(t, commands, [](std::string_view text) { return MapCommand(text); }, [&](Token* tok, std::string_view word) { ConvertStatement(t, maps, tok, word); });
}

}  // namespace

void ConvertMaps(Tokens& t) {
  Maps maps;
  std::vector<Token*> commands;
  std::vector<passtext::Sighting> accesses;
  auto command = [](std::string_view text) { return MapCommand(text); };
  auto access = [](const Token* tok) { return AccessShape(tok); };
  CollectDeclarations(t, "newmap", maps, command, kMapCommandShapes, commands, access, accesses);
  if (!maps.names.Empty()) ConvertAccesses(t, maps, passtext::MayBeNames(accesses, maps.names));  // without maps there is no access
  ConvertStatements(t, maps, commands);
}

}  // namespace tavlen
