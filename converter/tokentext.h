// A token's text: what the passes use of a std::string, in 16 bytes instead of 32, so that
// the token list of a large program takes less memory and a walk over it reads less. A text
// of up to 12 bytes is held in place; a longer one has a block of its own, on the heap or, for
// a token of a list, in the list's chunks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace tavlen {

class TokenText {
 public:
  static constexpr size_t npos = std::string_view::npos;

  TokenText() noexcept { SetInline(0); }
  explicit TokenText(std::string_view text) : TokenText() { assign(text); }
  explicit TokenText(const char* text) : TokenText(std::string_view(text)) {}
  explicit TokenText(const std::string& text) : TokenText(std::string_view(text)) {}
  TokenText(const TokenText& other) : TokenText() { assign(other.view()); }
  // A lent text (see Lend) is copied, so that it never leaves its token.
  TokenText(TokenText&& other) noexcept {
    if (other.IsLent()) {
      SetInline(0);
      assign(other.view());
    } else {
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    }
    other.SetInline(0);
  }
  ~TokenText() { Free(); }

  TokenText& operator=(const TokenText& other) { return this == &other ? *this : assign(other.view()); }
  TokenText& operator=(TokenText&& other) noexcept {
    if (this != &other) {
      if (other.IsLent()) {
        assign(other.view());
      } else {
        Free();
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        if (IsHeap()) TookBlock();
      }
      other.SetInline(0);
    }
    return *this;
  }
  TokenText& operator=(std::string_view text) { return assign(text); }
  TokenText& operator=(const char* text) { return assign(std::string_view(text)); }
  TokenText& operator=(const std::string& text) { return assign(std::string_view(text)); }

  size_t size() const noexcept { return Field() & ~kHeap; }
  size_t length() const noexcept { return size(); }
  bool empty() const noexcept { return size() == 0; }
  const char* data() const noexcept { return IsHeap() ? HeapChars() : bytes_; }
  char* data() noexcept { return IsHeap() ? HeapChars() : bytes_; }
  std::string_view view() const noexcept { return {data(), size()}; }
  // A text held in place: data() then begins 16 bytes that may all be read.
  bool in_place() const noexcept { return !IsHeap(); }
  operator std::string_view() const noexcept { return view(); }
  operator std::string() const { return std::string(view()); }

  char operator[](size_t i) const noexcept { return data()[i]; }
  char& operator[](size_t i) noexcept { return data()[i]; }
  char front() const noexcept { return data()[0]; }
  char back() const noexcept { return data()[size() - 1]; }

  // text may lie inside this text.
  TokenText& assign(std::string_view text) {
    if (text.size() > kInline || IsHeap()) return AssignElsewhere(text);
    if (!text.empty()) std::memmove(bytes_, text.data(), text.size());  // an empty view may be null
    SetInline(text.size());
    return *this;
  }
  TokenText& assign(size_t n, char c) { return assign(std::string(n, c)); }
  // As assign(text) for a text that does not lie inside this one; where readable, the 12 bytes
  // from text's start may all be read, and a short text is copied without a call.
  TokenText& assign_from(std::string_view text, bool readable) {
    if (text.size() > kInline || IsHeap()) return AssignElsewhere(text);
    if (readable) std::memcpy(bytes_, text.data(), kInline);
    else if (!text.empty()) std::memcpy(bytes_, text.data(), text.size());  // an empty view may be null
    SetInline(text.size());
    return *this;
  }
  TokenText& append(std::string_view text);
  void push_back(char c) { append(std::string_view(&c, 1)); }
  TokenText& operator+=(std::string_view text) { return append(text); }
  TokenText& operator+=(const char* text) { return append(std::string_view(text)); }
  TokenText& operator+=(char c) { return append(std::string_view(&c, 1)); }

  // As std::string's: clear keeps a heap block, shrink_to_fit gives a short text's back.
  void clear() noexcept { SetSize(0); }
  void shrink_to_fit();
  void pop_back() noexcept { SetSize(size() - 1); }
  TokenText& erase(size_t pos = 0, size_t n = npos);  // std::out_of_range when pos > size()
  std::string substr(size_t pos = 0, size_t n = npos) const { return std::string(view().substr(pos, n)); }
  size_t find(std::string_view what, size_t pos = 0) const noexcept { return view().find(what, pos); }
  size_t find(char c, size_t pos = 0) const noexcept { return view().find(c, pos); }
  int compare(std::string_view other) const noexcept { return view().compare(other); }
  int compare(size_t pos, size_t n, std::string_view other) const { return view().compare(pos, n, other); }

  friend bool operator==(const TokenText& a, const TokenText& b) noexcept { return a.view() == b.view(); }
  friend bool operator==(const TokenText& a, std::string_view b) noexcept { return a.view() == b; }
  friend bool operator==(const TokenText& a, const char* b) noexcept { return a.view() == b; }
  friend bool operator==(const TokenText& a, const std::string& b) noexcept { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& out, const TokenText& text) { return out << text.view(); }

 private:
  friend struct Token;
  friend class Tokens;
  // A text held in place, for a new token: size bytes of the 12 readable ones from readable.
  struct InPlace {};
  TokenText(InPlace, const char* readable, size_t size) noexcept {
    std::memcpy(bytes_, readable, kInline);
    SetInline(size);
  }
  // The one-character text c, held in place.
  TokenText(InPlace, char c) noexcept {
    std::memset(bytes_, 0, kInline);
    bytes_[0] = c;
    SetInline(1);
  }

  // A text of size bytes in block, which begins with room for its capacity and holds the
  // text after it: a block that the token list owns and lends to this text, so that a
  // refill's long texts take no heap block each. The text writes into it as into its own,
  // and leaves it for another block when it grows; it never frees it. A long text assigned to
  // a token of the list later takes its block from the list the same way (see NewBlock).
  void Lend(char* block, size_t size) noexcept {
    const size_t capacity = size | kLent;
    std::memcpy(block, &capacity, sizeof capacity);
    std::memcpy(bytes_, &block, sizeof block);
    SetField(static_cast<uint32_t>(size) | kHeap);
  }

  // bytes_[12..15] hold the size, its top bit set for a heap text. A text held in place fills
  // bytes_[0..11]; a heap text's block address fills bytes_[0..7], and the block begins with
  // its capacity, whose top bit is set for a lent block.
  static constexpr uint32_t kHeap = 0x80000000u;
  static constexpr size_t kInline = 12;
  static constexpr size_t kMaxSize = kHeap - 1;
  uint32_t Field() const noexcept {
    uint32_t field;
    std::memcpy(&field, bytes_ + 12, sizeof field);
    return field;
  }
  void SetField(uint32_t field) noexcept { std::memcpy(bytes_ + 12, &field, sizeof field); }
  bool IsHeap() const noexcept { return (Field() & kHeap) != 0; }
  void SetInline(size_t size) noexcept { SetField(static_cast<uint32_t>(size)); }
  char* Block() const noexcept {
    char* block;
    std::memcpy(&block, bytes_, sizeof block);
    return block;
  }
  static constexpr size_t kLent = size_t{1} << (8 * sizeof(size_t) - 1);
  size_t Header() const noexcept {
    size_t header;
    std::memcpy(&header, Block(), sizeof header);
    return header;
  }
  size_t Capacity() const noexcept { return Header() & ~kLent; }
  bool IsLent() const noexcept { return IsHeap() && (Header() & kLent) != 0; }
  // Gives the heap block back, unless it is lent; the text is then left as it was.
  void DropBlock() noexcept;
  char* HeapChars() const noexcept { return Block() + sizeof(size_t); }
  void SetSize(size_t size) noexcept { SetField(static_cast<uint32_t>(size) | (Field() & kHeap)); }
  TokenText& AssignElsewhere(std::string_view text);  // assign for a text that is or goes on the heap
  // Room for capacity bytes, the current ones kept: a heap block of that size at least.
  void Reserve(size_t capacity);
  // A block that begins with room for capacity, and capacity bytes after it; its header set.
  char* NewBlock(size_t capacity);
  // Tells the token list of a heap block taken over from another text (see Tokens::TookBlock).
  void TookBlock();
  void Free() noexcept;

  char bytes_[16];
};

// Joined texts, as std::string's operator+ gives them.
inline std::string operator+(const TokenText& a, const TokenText& b) {
  std::string out(a.view());
  out += b.view();
  return out;
}
inline std::string operator+(const TokenText& a, std::string_view b) {
  std::string out(a.view());
  out += b;
  return out;
}
inline std::string operator+(std::string_view a, const TokenText& b) {
  std::string out(a);
  out += b.view();
  return out;
}
inline std::string operator+(const TokenText& a, const char* b) { return a + std::string_view(b); }
inline std::string operator+(const char* a, const TokenText& b) { return std::string_view(a) + b; }
inline std::string operator+(const TokenText& a, const std::string& b) { return a + std::string_view(b); }
inline std::string operator+(const std::string& a, const TokenText& b) { return std::string_view(a) + b; }
inline std::string operator+(std::string&& a, const TokenText& b) {
  a += b.view();
  return std::move(a);
}
inline std::string operator+(const TokenText& a, char b) {
  std::string out(a.view());
  out += b;
  return out;
}
inline std::string operator+(char a, const TokenText& b) {
  std::string out(1, a);
  out += b.view();
  return out;
}

}  // namespace tavlen
