#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <vector>

#include "engine/scene/Forward.h"

namespace engine {

// The scheduler's record of one frame task; FrameTask handles share it.
// It owns the coroutine frame and destroys it when the task ends.
struct FrameTaskState : std::enable_shared_from_this<FrameTaskState> {
  FrameTaskState() = default;
  FrameTaskState(const FrameTaskState&) = delete;
  FrameTaskState& operator=(const FrameTaskState&) = delete;
  ~FrameTaskState() {
    if (coroutine) coroutine.destroy();
  }

  std::coroutine_handle<> coroutine;
  Behaviour* owner = nullptr;
  bool started = false;
  bool running = false;  // inside resume()
  bool ended = false;
  bool stopRequested = false;
  std::exception_ptr error;
  std::vector<std::weak_ptr<FrameTaskState>> waiters;   // tasks awaiting this one
  std::vector<std::weak_ptr<FrameTaskState>> children;  // nested tasks ending with this one
};

}  // namespace engine
