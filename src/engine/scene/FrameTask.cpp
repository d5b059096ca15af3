/*
 * Connects C++20 coroutines to the scheduler. Each co_await becomes an awaiter that pairs the
 * thing waited for with the awaiting task's state, and suspending registers that task with
 * FrameTaskScheduler or with the awaited task. The promise points back to the state with a raw
 * pointer: the state owns the coroutine frame, so a shared pointer there would keep both alive
 * forever.
 */
#include "engine/scene/FrameTask.h"

#include <stdexcept>

#include "engine/scene/FrameTaskScheduler.h"
#include "engine/scene/FrameTaskState.h"

namespace engine {

FrameTask FrameTask::promise_type::get_return_object() {
  auto task = std::make_shared<FrameTaskState>();
  task->coroutine = std::coroutine_handle<promise_type>::from_promise(*this);
  state = task.get();
  return FrameTask(std::move(task));
}

void FrameTask::promise_type::unhandled_exception() { state->error = std::current_exception(); }

FrameTask::WaitAwaiter FrameTask::promise_type::await_transform(WaitInstruction& wait) {
  return WaitAwaiter(wait, *state);
}

FrameTask::WaitAwaiter FrameTask::promise_type::await_transform(WaitInstruction&& wait) {
  return WaitAwaiter(wait, *state);
}

FrameTask::TaskAwaiter FrameTask::promise_type::await_transform(FrameTask task) {
  return TaskAwaiter(std::move(task), *state);
}

bool FrameTask::IsStarted() const { return state_ && state_->started; }

bool FrameTask::IsRunning() const { return state_ && state_->started && !state_->ended; }

bool FrameTask::IsDone() const { return state_ && state_->ended; }

Behaviour* FrameTask::Owner() const { return state_ ? state_->owner : nullptr; }

void FrameTask::WaitAwaiter::await_suspend(std::coroutine_handle<>) {
  FrameTaskScheduler::Instance().BeginWait(task_, wait_);
}

bool FrameTask::TaskAwaiter::await_ready() const {
  if (!target_.IsValid()) throw std::logic_error("Cannot wait on an empty frame task.");
  if (target_.state_.get() == &task_) throw std::logic_error("A frame task cannot wait on itself.");
  return target_.IsDone();
}

bool FrameTask::TaskAwaiter::await_suspend(std::coroutine_handle<>) {
  FrameTaskState& target = *target_.state_;
  // Returning false resumes the awaiting task without a wait, since the nested one ended inside
  // StartNested. Finish has handed out its waiters by then, so a waiter added now would never
  // wake.
  if (!target.started && FrameTaskScheduler::Instance().StartNested(task_, target_.state_)) {
    return false;
  }
  target.waiters.push_back(task_.weak_from_this());
  return true;
}

}  // namespace engine
