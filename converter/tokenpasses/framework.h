// Routes the names of the JavaScript framework's libraries into the generated code: calls of
// listed functions (with special forms for Read, Restore and End), listed constants, and the
// EnableExplicit/DisableExplicit directives.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "converter/run.h"
#include "converter/tokenpasses/passtext.h"
#include "converter/tokens.h"

namespace tavlen {

// Rewrites t in place from the functions and constants that source delivers. Never fails:
// a source that delivers nothing leaves calls and constants as written.
void MapFrameworkNames(Tokens& t, const FrameworkSource& source);

// The names that source delivers, read once, for a walk that maps them a token at a time
// along with other passes: MapFrameworkNames is At on each identifier in list order.
class FrameworkNames {
 public:
  explicit FrameworkNames(const FrameworkSource& source);
  // Maps the identifier tok, which must be current. A function form may rewrite the rest of
  // its statement (tokens inserted included) and moves the cursor over it. Every token from
  // tok up to the cursor is then mapped: no later mapping changes one of them or inserts a
  // token before the one now after the cursor.
  void At(Tokens& t, Token* tok) const {
    if (!functions_.Empty() && functions_.Holds(tok->Text)) return MapFunctionAt(t, tok);
    // A constant begins with its "#", a directive is a word of 14 or 15 letters.
    const size_t size = tok->Text.size();
    if (size == 14 || size == 15 || (!constants_.Empty() && size != 0 && tok->Text[0] == '#')) MapSingle(*tok);
  }

 private:
  void MapFunctionAt(Tokens& t, Token* tok) const;
  void MapSingle(Token& tok) const;

  passtext::NameSet functions_;
  std::vector<std::string> libraries_;  // by the index of the function's name
  passtext::NameSet constants_;         // each with its "#"
};

// framework.db: tables Libraries (LibraryName, FunctionName) and Constants (Constant).
// Each lookup opens its own connection (read-write, never creating the file, waiting up to
// busy_timeout_ms for a lock) and closes it after the query. A missing, locked or damaged
// file gives fewer rows or none; texts come back narrowed to single bytes, NULL as "".
class SqliteFrameworkSource : public FrameworkSource {
 public:
  explicit SqliteFrameworkSource(std::string path, int busy_timeout_ms = 20000)
      : path_(std::move(path)), busy_timeout_ms_(busy_timeout_ms) {}
  void ForEachFunction(const std::function<void(const std::string& library, const std::string& function)>& row) const override;
  void ForEachConstant(const std::function<void(const std::string& constant)>& row) const override;

 private:
  // Runs query and hands each row's first columns (as narrowed texts) to row.
  void Query(const char* query, int columns, const std::function<void(const std::vector<std::string>&)>& row) const;

  std::string path_;
  int busy_timeout_ms_;
};

// Rows held in memory, delivered in the order they were added.
class MemoryFrameworkSource : public FrameworkSource {
 public:
  MemoryFrameworkSource& Function(std::string library, std::string function) {
    functions_.emplace_back(std::move(library), std::move(function));
    return *this;
  }
  MemoryFrameworkSource& Constant(std::string constant) {
    constants_.push_back(std::move(constant));
    return *this;
  }
  void ForEachFunction(const std::function<void(const std::string& library, const std::string& function)>& row) const override {
    for (const auto& [library, function] : functions_) row(library, function);
  }
  void ForEachConstant(const std::function<void(const std::string& constant)>& row) const override {
    for (const auto& constant : constants_) row(constant);
  }

 private:
  std::vector<std::pair<std::string, std::string>> functions_;
  std::vector<std::string> constants_;
};

}  // namespace tavlen
