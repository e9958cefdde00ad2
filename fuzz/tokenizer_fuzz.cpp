// Fuzz target: the tokenizer on any bytes, reached as the token list reaches it (a refill) and
// through its own operations (a text set directly, a jump to a line). Every walk must end, and
// the tokens must account for the text: their texts, blanks and tabs aside, are in it in order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "converter/tokenizer.h"
#include "converter/tokens.h"

namespace {

// Each token's text must be found in the text at or after where the previous one was found.
void CheckInOrder(std::string_view text, size_t& at, const std::string& token) {
  if (token.empty() || token == "\n") return;
  size_t hit = text.find(token, at);
  if (hit == std::string_view::npos) std::abort();
  at = hit + token.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const unsigned mode = data[0] % 3;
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
