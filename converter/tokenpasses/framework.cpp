#include "converter/tokenpasses/framework.h"

#include <sqlite3.h>

#include <string>
#include <vector>

#include "common/text.h"
#include "converter/tokenpasses/passtext.h"
#include "platform/platform.h"

namespace tavlen {

namespace {

bool EndsStatement(const Token* token) {
  return token->Kind == PBSC_NewLine || token->Kind == PBSC_Comment;
}

// The last token after tok in its statement that holds text; tok itself when none does.
Token* LastWithText(Token* tok) {
  Token* last = tok;
  for (Token* n = tok->next(); n && !EndsStatement(n); n = n->next())
    if (!n->Text.empty()) last = n;
  return last;
}

// Read: the variable is the first token after Read that is not empty, so the typed form
// (Read, the two emptied tokens of its suffix, the variable) and the untyped one (Read, the
// variable) both work. Read alone on its line is left as written.
void RewriteRead(Tokens& t, const std::string& library) {
  Token* read = t.Current();
  Token* variable = read->next();
  while (variable && !EndsStatement(variable) && variable->Text.empty()) variable = variable->next();
  if (!variable || EndsStatement(variable)) return;
  std::string call = "c" + library + "." + read->Text + "()";
  Tokens::ClearText(*read);
  while (t.Current() != variable) t.StepForward();
  // An element of an array, list or map, or a structure field (names(i), lst(), p\x), is
  // assigned by an "=" and the call after its last token, so that the later passes see an
  // ordinary assignment to the whole target.
  Token* last = LastWithText(variable);
  if (last == variable) {
    variable->Text += " = " + call;
    return;
  }
  t.ReturnTo(last);
  t.Add()->Text.assign(1, '=');  // a char, not a literal: GCC 12 warns falsely (-Wrestrict)
  Token* value = t.Add();
  value->Text = call;
  value->Kind = PBSC_Identifier;
  t.ReturnTo(variable);
}

// Restore: every label after it becomes an argument "TVL_Label_" + label. A comment ends the
// label list, so the call stays code and the comment stays a comment.
void RewriteRestore(Tokens& t, const std::string& library) {
  Token* last = t.Current();
  std::string call = "c" + library + "." + last->Text + "(";
  Tokens::ClearText(*last);
  while (Token* next = t.NextToken()) {
    if (EndsStatement(next)) break;
    t.StepForward();
    if (!next->Text.empty()) {
      call += "TVL_Label_" + next->Text;
      Tokens::ClearText(*next);
    }
    last = next;
  }
  last->Text = call + ")";
}

// End: a call with empty parentheses; an exit code after it becomes the call's argument,
// closed by a ")" of its own before the line end or comment. The cursor stays on End, so that
// the names of the exit code are mapped as they would be anywhere else.
void RewriteEnd(Tokens& t, const std::string& library) {
  Token* end = t.Current();
  if (LastWithText(end) == end) {  // no exit code
    end->Text = "c" + library + "." + end->Text + "()";
    return;
  }
  end->Text = "c" + library + "." + end->Text + "(";
  while (t.NextToken() && !EndsStatement(t.NextToken())) t.StepForward();
  Token* close;
  if (t.NextToken()) {
    t.StepForward();
    close = t.InsertBefore();
  } else {
    close = t.Add();
  }
  close->Text.assign(1, ')');  // a char, not a literal: GCC 12 warns falsely (-Wrestrict)
  t.ReturnTo(end);
}

// A call of a listed function; Read, Restore and End without "(" take their special forms,
// which rewrite the rest of their statement and move the cursor over it.
void MapFunction(Tokens& t, Token* tok, const std::string& library) {
  if (t.NextTokenIs("(")) {
    // Built in one text: most calls fit in place, with no text made for each part.
    std::string call;
    call.reserve(2 + library.size() + tok->Text.size());
    call += 'c';
    call += library;
    call += '.';
    call += tok->Text.view();
    tok->Text = call;
    return;
  }
  if (passtext::IsWord(tok->Text, "read")) RewriteRead(t, library);
  else if (passtext::IsWord(tok->Text, "restore")) RewriteRestore(t, library);
  else if (passtext::IsWord(tok->Text, "end")) RewriteEnd(t, library);
}

// A listed constant, or an EnableExplicit/DisableExplicit directive: both are single tokens.
void MapConstantOrDirective(Token& tok, const passtext::NameSet& constants) {
  if (tok.Kind != PBSC_Identifier) return;
  // Every constant begins with its "#".
  if (!tok.Text.empty() && tok.Text[0] == '#' && constants.Holds(tok.Text)) {
    tok.Text = "cConstants." + tok.Text.substr(1);
    tok.Kind = PBSC_Number;
    return;
  }
  if (passtext::IsWord(tok.Text, "enableexplicit") || passtext::IsWord(tok.Text, "disableexplicit"))
    tok.Text = "cCompilerDirectives." + tok.Text;
}

// SQLite takes file names in UTF-8 on Windows and as the path's own bytes on POSIX.
std::string SqliteFileName(const std::string& path) { return platform::Utf8FileName(path); }

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  if (!text) return "";
  int size = sqlite3_column_bytes(statement, column);
  return NarrowUtf8(std::string_view(reinterpret_cast<const char*>(text), static_cast<size_t>(size)));
}

}  // namespace

FrameworkNames::FrameworkNames(const FrameworkSource& source) {
  source.ForEachFunction([&](const std::string& library, const std::string& function) {
    const size_t index = functions_.Insert(function);
    if (index >= libraries_.size()) libraries_.resize(index + 1);
    libraries_[index] = library;  // a later row with the same name wins
  });
  source.ForEachConstant([&](const std::string& constant) { constants_.Insert("#" + constant); });
}

void FrameworkNames::MapFunctionAt(Tokens& t, Token* tok) const {
  // Functions first, then constants and directives. The function forms read only the tokens
  // from their own on, and a constant or directive is its token alone, so mapping each token
  // for those once the function forms are done with it (the tokens a form moved the cursor
  // over included) gives what a walk for each mapping in turn gives.
  MapFunction(t, tok, libraries_[functions_.Find(tok->Text)]);
  for (Token* passed = tok;; passed = passed->next()) {
    MapConstantOrDirective(*passed, constants_);
    if (passed == t.Current()) break;
  }
}

void FrameworkNames::MapSingle(Token& tok) const { MapConstantOrDirective(tok, constants_); }

void MapFrameworkNames(Tokens& t, const FrameworkSource& source) {
  const FrameworkNames names(source);
  // The walk keeps its place in a register and sets the cursor for an identifier only; it
  // ends on the last token, as a walk by StepForward does.
  for (Token* tok = t.First(); tok; tok = tok->next()) {
    if (tok->Kind != PBSC_Identifier) continue;
    t.ReturnTo(tok);
    names.At(t, tok);
    tok = t.Current();
  }
  t.ReturnTo(t.Last());
}

void SqliteFrameworkSource::Query(const char* query, int columns,
                                  const std::function<void(const std::vector<std::string>&)>& row) const {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(SqliteFileName(path_).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return;
  }
  sqlite3_busy_timeout(db, busy_timeout_ms_);
  sqlite3_stmt* statement = nullptr;
  std::string text = Latin1ToUtf8(query);
  if (sqlite3_prepare_v2(db, text.c_str(), -1, &statement, nullptr) != SQLITE_OK || !statement) {
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return;
  }
  std::vector<std::string> values(static_cast<size_t>(columns));
  // Rows read before a failing step (a lock held past the timeout, a damaged page) are kept.
  while (sqlite3_step(statement) == SQLITE_ROW) {
    for (int c = 0; c < columns; ++c) values[static_cast<size_t>(c)] = ColumnText(statement, c);
    row(values);
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

void SqliteFrameworkSource::ForEachFunction(
    const std::function<void(const std::string& library, const std::string& function)>& row) const {
  Query("Select LibraryName, FunctionName From Libraries", 2,
        [&](const std::vector<std::string>& values) { row(values[0], values[1]); });
}

void SqliteFrameworkSource::ForEachConstant(const std::function<void(const std::string& constant)>& row) const {
  Query("Select Constant From Constants", 1, [&](const std::vector<std::string>& values) { row(values[0]); });
}

}  // namespace tavlen
