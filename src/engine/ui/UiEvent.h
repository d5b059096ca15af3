#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

// Listeners a control calls when something happens to it (a click, a
// scroll), in the order they were added. A listener added or removed while
// the event runs takes effect from the next time. Main thread only.
template <typename... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t ListenerCount() const { return listeners_.size(); }
  void Invoke(Args... args) const {
    const std::vector<Listener> now = listeners_;
    for (const Listener& listener : now) listener(args...);
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace engine
