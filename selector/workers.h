// Worker threads as the GUI layers hand them out: a handle for each started thread and the
// question whether it still runs. The same on every toolkit, so each back end holds one.
#pragma once
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <system_error>
#include <thread>

#include "selector/gui.h"

namespace kestrel {

class WorkerThreads {
 public:
  // Starts body(argument) on a detached thread; 0 when no thread can be had.
  ThreadHandle Start(std::function<int(int)> body, int argument) {
    auto running = std::make_shared<std::atomic<bool>>(true);
    try {
      std::thread([body = std::move(body), argument, running] {
        body(argument);
        running->store(false);
      }).detach();
    } catch (const std::system_error&) {
      return 0;
    }
    ThreadHandle handle = ++last_;
    threads_[handle] = running;
    return handle;
  }

  bool Running(ThreadHandle thread) const {
    auto it = threads_.find(thread);
    return it != threads_.end() && it->second->load();
  }

 private:
  std::map<ThreadHandle, std::shared_ptr<std::atomic<bool>>> threads_;
  ThreadHandle last_ = 0;
};

}  // namespace kestrel
