#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace vesk {

// A list of handlers for one event of a socket. Events are raised on the
// socket threads: a handler runs while the list is locked, so once Remove or
// Clear returns, no call of a removed handler is still running. A handler may
// add or remove handlers of its own event.
template <typename Args>
class SocketEvent {
 public:
  using Handler = std::function<void(Args&)>;

  int Add(Handler handler) {
    std::lock_guard lock(mutex_);
    const int id = nextId_++;
    handlers_.emplace(id, std::move(handler));
    return id;
  }

  void Remove(int id) {
    std::lock_guard lock(mutex_);
    handlers_.erase(id);
  }

  void Clear() {
    std::lock_guard lock(mutex_);
    handlers_.clear();
  }

  bool Empty() const {
    std::lock_guard lock(mutex_);
    return handlers_.empty();
  }

  void Raise(Args& args) {
    std::lock_guard lock(mutex_);
    std::vector<int> ids;
    ids.reserve(handlers_.size());
    for (const auto& entry : handlers_) {
      ids.push_back(entry.first);
    }
    for (int id : ids) {
      const auto found = handlers_.find(id);
      if (found != handlers_.end()) {
        Handler handler = found->second;
        handler(args);
      }
    }
  }

 private:
  mutable std::recursive_mutex mutex_;
  std::map<int, Handler> handlers_;
  int nextId_ = 1;
};

}  // namespace vesk
