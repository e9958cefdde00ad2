// Fuzz target: the tokenizer on any bytes, reached as the token list reaches it (a refill) and
// through its own operations (a text set directly, a jump to a line). Every walk must end, and
// the tokens must account for the text: their texts, blanks and tabs aside, are in it in order.
// A walk over the lines that hold a word must give those lines the tokens of a whole walk.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "converter/tokenizer.h"
#include "converter/tokens.h"
#include "converter/tokenstream.h"

namespace {

// Each token's text must be found in the text at or after where the previous one was found.
void CheckInOrder(std::string_view text, size_t& at, const std::string& token) {
  if (token.empty() || token == "\n") return;
  size_t hit = text.find(token, at);
  if (hit == std::string_view::npos) std::abort();
  at = hit + token.size();
}

std::string Describe(std::string_view text, tavlen::TokenKind kind) {
  return std::string(text) + '\x01' + std::to_string(kind) + '\x02';
}

// The lines holding a one-letter word: each line the walk visits gets the tokens, kinds and
// line numbers of a whole walk, and every line that holds the word is visited. The visit
// waits after a string (while waiting, the walk goes on line after line).
void CheckLineWalk(const std::string& text, char letter) {
  tavlen::Tokens tokens;
  tokens.Refill(text);
  std::map<int, std::string> whole;
  for (const tavlen::Token* t = tokens.First(); t; t = t->next()) whole[t->Line] += Describe(t->Text, t->Kind);
  std::map<int, std::string> walked;
  const std::string word(1, letter);
  bool waiting = false;
  tavlen::WalkLinesHolding(text, {word}, [&](std::string_view token, tavlen::TokenKind kind, int line) {
    walked[line] += Describe(token, kind);
    if (kind == tavlen::PBSC_String) waiting = !waiting;
    return waiting;
  });
  for (const auto& [line, described] : walked)
    if (whole[line] != described) std::abort();
  std::string without_cr = tavlen::ReplaceString(text, "\r\n", "\n");
  for (const tavlen::LineStart& holding : tavlen::LinesHolding(without_cr, {word}))
    if (!walked.count(holding.line) && !whole[holding.line].empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const unsigned mode = data[0] % 4;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  if (mode == 0) {
    static tavlen::Tokens tokens;  // its storage is reused from input to input
    tokens.Refill(text);
    size_t count = 0;
    tokens.Reset();
    while (tokens.StepForward()) ++count;
    if (count != tokens.Size()) std::abort();
    return 0;
  }

  if (mode == 3) {
    if (size > 1) CheckLineWalk(text.substr(1), static_cast<char>('a' + data[1] % 26));
    return 0;
  }

  auto tokenizer = tavlen::NewTokenizer();
  tokenizer->SetText(text);
  if (mode == 2 && size > 1) tokenizer->GotoLine(static_cast<int>(data[1] % 8) - 2);
  size_t at = 0;
  // A token takes at least one byte of the text or ends a line, so there can be no more
  // calls than bytes and lines together.
  size_t budget = 2 * text.size() + 16;
  while (tokenizer->HasMoreTokens()) {
    if (budget-- == 0) std::abort();
    std::string token = tokenizer->NextToken();
    if (mode == 1) CheckInOrder(text, at, token);
    (void)tokenizer->GetKind();
    (void)tokenizer->GetLineNumber();
  }
  tokenizer->Release();
  return 0;
}
