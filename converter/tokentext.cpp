#include "converter/tokentext.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <stdexcept>

#include "converter/tokens.h"

namespace tavlen {

void TokenText::DropBlock() noexcept {
  if (IsHeap() && (Header() & kLent) == 0) std::free(Block());
}

void TokenText::Free() noexcept {
  DropBlock();
  SetInline(0);
}

char* TokenText::NewBlock(size_t capacity) {
  // The text of a token in a list takes its block from the list's chunks where it may (see
  // Tokens::LendFor); any other, a heap block.
  if (char* block = Tokens::LendFor(this, sizeof(size_t) + capacity)) {
    const size_t header = capacity | kLent;
    std::memcpy(block, &header, sizeof header);
    return block;
  }
  char* block = static_cast<char*>(std::malloc(sizeof(size_t) + capacity));
  if (!block) throw std::bad_alloc();
  std::memcpy(block, &capacity, sizeof capacity);
  return block;
}

void TokenText::TookBlock() { Tokens::TookBlock(this); }

void TokenText::Reserve(size_t capacity) {
  if (capacity <= (IsHeap() ? Capacity() : kInline)) return;
  if (capacity > kMaxSize) throw std::length_error("token text too long");
  const size_t size = this->size();
  if (IsHeap()) capacity = std::max(capacity, std::min(2 * Capacity(), kMaxSize));
  char* block = NewBlock(capacity);
  std::memcpy(block + sizeof(size_t), data(), size);
  DropBlock();
  std::memcpy(bytes_, &block, sizeof block);
  SetField(static_cast<uint32_t>(size) | kHeap);
}

TokenText& TokenText::AssignElsewhere(std::string_view text) {
  if (text.size() <= kInline && IsHeap()) {
    // Back in place: text may lie in the block, so it is copied out before the block goes.
    char copy[kInline];
    if (!text.empty()) std::memcpy(copy, text.data(), text.size());  // an empty view may be null
    Free();
    std::memcpy(bytes_, copy, text.size());
    SetInline(text.size());
    return *this;
  }
  if (text.size() > (IsHeap() ? Capacity() : kInline)) {
    // A new block: text, even inside the old one, is read before that is freed.
    if (text.size() > kMaxSize) throw std::length_error("token text too long");
    // A text that outgrows a block of its list's grows as Reserve does, so that one built up by
    // whole assignments leaves little room behind in the list's chunks.
    size_t capacity = text.size();
    if (IsLent()) capacity = std::max(capacity, std::min(2 * Capacity(), kMaxSize));
    char* block = NewBlock(capacity);
    std::memcpy(block + sizeof(size_t), text.data(), text.size());
    DropBlock();
    std::memcpy(bytes_, &block, sizeof block);
    SetField(static_cast<uint32_t>(text.size()) | kHeap);
    return *this;
  }
  std::memmove(data(), text.data(), text.size());
  SetSize(text.size());
  return *this;
}

TokenText& TokenText::append(std::string_view text) {
  if (text.empty()) return *this;  // its data may be null
  const size_t size = this->size();
  if (text.size() > kMaxSize - size) throw std::length_error("token text too long");
  if (size + text.size() > (IsHeap() ? Capacity() : kInline)) {
    // text may lie inside this text: it is appended from a copy of the old bytes' place.
    const char* old = data();
    const size_t offset = text.data() >= old && text.data() < old + size ? static_cast<size_t>(text.data() - old) : npos;
    if (offset == npos) {
      Reserve(size + text.size());
    } else {
      Reserve(size + text.size());
      text = std::string_view(data() + offset, text.size());
    }
  }
  std::memmove(data() + size, text.data(), text.size());
  SetSize(size + text.size());
  return *this;
}

void TokenText::shrink_to_fit() {
  if (IsHeap() && size() <= kInline) assign(std::string(view()));
}

TokenText& TokenText::erase(size_t pos, size_t n) {
  const size_t size = this->size();
  if (pos > size) throw std::out_of_range("TokenText::erase");
  n = std::min(n, size - pos);
  std::memmove(data() + pos, data() + pos + n, size - pos - n);
  SetSize(size - n);
  return *this;
}

}  // namespace tavlen
