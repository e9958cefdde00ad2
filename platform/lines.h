// The lines of a program's output as it arrives in pieces: a line ends at CR, LF or CR LF,
// also when the CR and the LF arrive in different pieces. Shared by every platform's pipe reader.
#pragma once
#include <string>

namespace platform {

class LineBuffer {
 public:
  void Append(const char* bytes, size_t count) {
    text_.append(bytes, count);
    DropPendingLf();
  }
  // A complete line is buffered (a CR counts as a line end at once).
  bool HasLine() {
    DropPendingLf();
    return text_.find_first_of("\r\n", start_) != std::string::npos;
  }
  // Any unread text, a last line without its end included.
  bool HasText() {
    DropPendingLf();
    return start_ < text_.size();
  }
  // The next line without its end; the rest of the text when no line end follows.
  std::string TakeLine() {
    DropPendingLf();
    size_t end = text_.find_first_of("\r\n", start_);
    std::string line;
    if (end == std::string::npos) {
      line = text_.substr(start_);
      start_ = text_.size();
    } else {
      line = text_.substr(start_, end - start_);
      start_ = end + 1;
      skip_lf_ = text_[end] == '\r';
    }
    if (start_ > 4096 || start_ == text_.size()) {
      text_.erase(0, start_);
      start_ = 0;
    }
    return line;
  }

 private:
  void DropPendingLf() {
    if (skip_lf_ && start_ < text_.size()) {
      if (text_[start_] == '\n') ++start_;
      skip_lf_ = false;
    }
  }

  std::string text_;
  size_t start_ = 0;
  bool skip_lf_ = false;  // the last line ended with a CR: an LF right after it belongs to it
};

}  // namespace platform
