// A scripted stand-in for the IDE's editor endpoint, shared by the editor-link tests.
#pragma once
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Listens on folder + "scintilla-<handle>.sock" and answers each request line with what
// reply() gives; "<silent>" keeps the connection open without an answer.
class FakeEditor {
 public:
  // Binds and listens before the accept thread starts, so a client that connects right after
  // construction already finds the socket.
  FakeEditor(const std::string& folder, const std::string& handle,
             std::function<std::string(const std::string&)> reply)
      : reply_(std::move(reply)) {
    path_ = folder + "scintilla-" + handle + ".sock";
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path_.c_str());
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd_, 8);
    thread_ = std::thread([this] {
      for (;;) {
        int c = accept(fd_, nullptr, nullptr);
        // The destructor sets stop_ and then connects once itself; that connection wakes the
        // blocking accept, is closed here, and ends the thread.
        if (c < 0 || stop_) { if (c >= 0) close(c); return; }
        std::string line;
        char ch;
        while (read(c, &ch, 1) == 1 && ch != '\n') line += ch;
        // The request is only the bytes before the first newline; a peer that closes without
        // sending a newline still gets an answer for what it sent.
        std::string answer = reply_(line);
        if (answer != "<silent>") {
          if (write(c, answer.data(), answer.size()) < 0) {}
          close(c);
        } else {
          // A silent connection stays open until destruction, so the client gets neither data nor
          // end of stream from it.
          held_.push_back(c);
        }
      }
    });
  }
  ~FakeEditor() {
    stop_ = true;
    // Without this self-connection accept would keep blocking, and join would never return.
    int c = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path_.c_str());
    connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    close(c);
    thread_.join();
    // held_ is read only after join, when the thread can no longer append to it.
    for (int h : held_) close(h);
    close(fd_);
    unlink(path_.c_str());
  }

 private:
  std::function<std::string(const std::string&)> reply_;
  std::string path_;
  int fd_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::vector<int> held_;
};
