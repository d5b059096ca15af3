/*
 * Runs completion callbacks once each, storing those that come before the operation is done.
 */
#include "engine/scene/AsyncOperation.h"

#include <utility>

namespace engine {

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
  if (IsDone()) {
    callback(*this);
  } else {
    callbacks_.push_back(std::move(callback));
  }
}

void AsyncOperation::Complete() {
  if (IsDone()) return;
  progress_.store(1);
  done_.store(true);
  // The list is emptied before the calls, and done_ is already set, so a callback that registers
  // another has it run at once.
  for (auto& callback : std::exchange(callbacks_, {})) callback(*this);
}

}  // namespace engine
