// The link to the IDE's editor: a Unix-domain socket "scintilla-<handle>.sock" in
// $XDG_RUNTIME_DIR (else the temporary folder). One connection per message: one request line
// "<message> <wparam> <lparam>", one answer line with the decimal result.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/platform.h"

namespace platform {
namespace {

// Milliseconds from the monotonic clock, so a deadline is unaffected when the wall-clock time is
// changed.
int64_t MonotonicMs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Waits until fd is ready for events or the deadline passes.
bool WaitFor(int fd, short events, int64_t deadline) {
  // The time left is recomputed on each pass, so a signal that interrupts poll neither ends the
  // wait early nor stretches it past the deadline.
  for (;;) {
    int64_t left = deadline - MonotonicMs();
    if (left <= 0) return false;
    struct pollfd p = {fd, events, 0};
    int r = poll(&p, 1, static_cast<int>(left));
    if (r > 0) return true;
    if (r == 0) return false;
    if (errno != EINTR) return false;
  }
}

// Takes an optional sign and then 1 to 18 digits, with one trailing carriage return dropped. For
// example, "-42\r" gives -42, while "", "+" or "4 2" give false and leave result untouched.
bool ParseAnswer(const std::string& line, long* result) {
  std::string text = line;
  if (!text.empty() && text.back() == '\r') text.pop_back();
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i >= text.size() || text.size() - i > 18) return false;
  long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  *result = negative ? -value : value;
  return true;
}

}  // namespace

// XDG_RUNTIME_DIR counts only when it is absolute. Otherwise the socket is looked for in
// TempFolder, which always ends in a separator.
static std::string EditorSocketPath(const std::string& handle) {
  std::string folder = GetEnv("XDG_RUNTIME_DIR");
  if (folder.empty() || folder[0] != '/') folder = TempFolder();
  if (folder.back() != kSeparator) folder += kSeparator;
  return folder + "scintilla-" + handle + ".sock";
}

bool SendEditorMessage(const std::string& handle, long message, long wparam, long lparam,
                       long* result, int timeout_ms) {
  std::string path = EditorSocketPath(handle);
  struct sockaddr_un addr;
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  // sun_path must also hold the terminating zero, so a path as long as the field is refused rather
  // than cut short.
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);

  // The socket is nonblocking, and one deadline is set below for connect, send and receive
  // together, so timeout_ms bounds the whole exchange rather than each step.
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  int64_t deadline = MonotonicMs() + timeout_ms;
  bool ok = false;
  // The do/while(false) block lets every failure break straight to the single close of fd.
  do {
    if (connect(fd, reinterpret_cast<struct sockaddr*>(&addr), sizeof addr) != 0) {
      // A nonblocking connect still under way reports EINPROGRESS or EAGAIN. Its real outcome is
      // read from SO_ERROR once the socket turns writable.
      if (errno != EINPROGRESS && errno != EAGAIN) break;
      if (!WaitFor(fd, POLLOUT, deadline)) break;
      int err = 0;
      socklen_t len = sizeof err;
      if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) break;
    }
    // What the editor sends becomes the program that is converted: only a peer of the same
    // user is believed.
    struct ucred cred;
    socklen_t cred_len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &cred_len) != 0 || cred.uid != getuid()) break;

    std::string request = std::to_string(message) + " " + std::to_string(wparam) + " " +
                          std::to_string(lparam) + "\n";
    size_t sent = 0;
    bool send_failed = false;
    while (sent < request.size()) {
      // MSG_NOSIGNAL makes a peer that has already closed give an error here instead of SIGPIPE.
      ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
      if (n > 0) {
        sent += static_cast<size_t>(n);
      } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        if (!WaitFor(fd, POLLOUT, deadline)) { send_failed = true; break; }
      } else {
        send_failed = true;
        break;
      }
    }
    if (send_failed) break;

    std::string answer;
    bool complete = false;
    // The answer is capped at 64 bytes. A longer reply without a line end leaves complete false,
    // and the call fails.
    while (!complete && answer.size() < 64) {
      char c;
      ssize_t n = recv(fd, &c, 1, 0);
      if (n == 1) {
        if (c == '\n') complete = true;
        else answer += c;
      } else if (n == 0) {
        complete = !answer.empty();  // an answer closed without a line end still counts
        break;
      } else if (errno == EAGAIN || errno == EINTR) {
        if (!WaitFor(fd, POLLIN, deadline)) break;
      } else {
        break;
      }
    }
    // result is written only when a whole line arrived and it parses.
    ok = complete && ParseAnswer(answer, result);
  } while (false);
  close(fd);
  return ok;
}

}  // namespace platform
