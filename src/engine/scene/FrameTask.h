#pragma once

#include <coroutine>
#include <memory>

#include "engine/scene/Forward.h"
#include "engine/scene/WaitInstruction.h"

namespace engine {

// A routine that the engine resumes once per frame or when what it waits on
// is done: a C++20 coroutine returning FrameTask. It can `co_await` any
// WaitInstruction (WaitForNextFrame, WaitForSeconds, WaitForSecondsRealtime,
// WaitForEndOfFrame, WaitUntil, WaitWhile, any AsyncOperation) and another
// FrameTask: a started one is waited for until it ends (stopped counts as
// ended), and the waiting task goes on in the next frame-task step, the same
// one if the other ends there; one not yet started runs as part of this task
// (started at once, stopped with it).
//
// Creating a FrameTask runs nothing; Behaviour::StartTask starts it. Write
// tasks as member functions or free functions taking their inputs by value:
// a coroutine lambda's captures do not live in the coroutine.
// Exceptions escaping the routine are reported to the console as errors and
// end that task only. A FrameTask is a shared handle; copies name the same
// task.
class FrameTask {
 public:
  class WaitAwaiter;
  class TaskAwaiter;

  struct promise_type {
    FrameTaskState* state = nullptr;

    FrameTask get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    WaitAwaiter await_transform(WaitInstruction& wait);
    WaitAwaiter await_transform(WaitInstruction&& wait);
    TaskAwaiter await_transform(FrameTask task);
  };

  FrameTask() = default;

  bool IsValid() const { return state_ != nullptr; }
  bool IsStarted() const;
  // Started and not yet ended.
  bool IsRunning() const;
  // Ended: returned, failed or stopped.
  bool IsDone() const;
  // The behaviour that runs it; nullptr before it starts or after it ends.
  Behaviour* Owner() const;

  bool operator==(const FrameTask&) const = default;

 private:
  friend class Behaviour;
  friend class FrameTaskScheduler;

  explicit FrameTask(std::shared_ptr<FrameTaskState> state) : state_(std::move(state)) {}

  std::shared_ptr<FrameTaskState> state_;
};

class FrameTask::WaitAwaiter {
 public:
  WaitAwaiter(WaitInstruction& wait, FrameTaskState& task) : wait_(wait), task_(task) {}
  bool await_ready() const { return wait_.ContinuesAtOnce(); }
  void await_suspend(std::coroutine_handle<>);
  void await_resume() const {}

 private:
  WaitInstruction& wait_;
  FrameTaskState& task_;
};

class FrameTask::TaskAwaiter {
 public:
  TaskAwaiter(FrameTask target, FrameTaskState& task) : target_(std::move(target)), task_(task) {}
  bool await_ready() const;
  bool await_suspend(std::coroutine_handle<>);
  void await_resume() const {}

 private:
  FrameTask target_;
  FrameTaskState& task_;
};

}  // namespace engine
