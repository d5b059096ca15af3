/*
 * Drives frame tasks from start to end. Start resumes a task up to its first wait, and BeginWait
 * files it in the frame-task or the end-of-frame list. RunFrameTasks and RunEndOfFrame swap their
 * list into batch_ and walk that, so waits begun by resumed tasks land in the other vector and
 * don't disturb the loop. Endings pass through Finish, which queues the awaiting tasks in ready_
 * for RunReady.
 */
#include "engine/scene/FrameTaskScheduler.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/Console.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneGraph.h"
#include "engine/scene/Time.h"

namespace engine {
namespace {

void Report(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Console::Error(e.what());
  } catch (...) {
    Console::Error("An exception of unknown type was thrown.");
  }
}

}  // namespace

FrameTaskScheduler& FrameTaskScheduler::Instance() {
  // Allocated and never deleted, so it can still be used while static objects are destroyed at
  // exit.
  static FrameTaskScheduler* scheduler = new FrameTaskScheduler();
  return *scheduler;
}

void FrameTaskScheduler::Start(Behaviour& owner, const std::shared_ptr<FrameTaskState>& task) {
  task->owner = &owner;
  task->started = true;
  owner.tasks_.push_back(task);
  Resume(*task);
}

bool FrameTaskScheduler::StartNested(FrameTaskState& parent,
                                     const std::shared_ptr<FrameTaskState>& child) {
  parent.children.push_back(child);
  Start(*parent.owner, child);
  return child->ended;
}

void FrameTaskScheduler::BeginWait(FrameTaskState& task, WaitInstruction& wait) {
  WaitStart start{Time::FrameCount(), Time::GameTime(), Time::RealtimeSinceStartup()};
  // With the frame open in frame 7, an end-of-frame wait is due at the end of 7; begun once
  // RunEndOfFrame has closed it, the wait is due at the end of 8.
  Waiting waiting{task.shared_from_this(), &wait, start,
                  frameOpen_ ? Time::FrameCount() : Time::FrameCount() + 1};
  if (wait.AtEndOfFrame()) {
    endOfFrame_.push_back(std::move(waiting));
  } else {
    waiting_.push_back(std::move(waiting));
  }
}

void FrameTaskScheduler::Stop(FrameTaskState& task) {
  if (task.ended) return;
  // A coroutine frame must not be destroyed while it executes, so the stop is only noted and
  // Resume carries it out at the next suspension.
  if (task.running) {
    task.stopRequested = true;
    return;
  }
  Finish(task);
}

void FrameTaskScheduler::Resume(FrameTaskState& task) {
  SceneGraph::Scope scope;
  auto keepAlive = task.shared_from_this();
  task.running = true;
  task.coroutine.resume();
  task.running = false;
  if (task.coroutine.done()) {
    if (task.error) Report(task.error);
    Finish(task);
  } else if (task.stopRequested) {
    Finish(task);
  }
}

// Ends a task that is not running: frees its coroutine frame, ends its
// nested tasks and lets the tasks awaiting it go on in this frame's
// frame-task step (or the next one's).
void FrameTaskScheduler::Finish(FrameTaskState& task) {
  auto keepAlive = task.shared_from_this();
  task.ended = true;
  if (Behaviour* owner = task.owner) {
    std::erase(owner->tasks_, keepAlive);
    task.owner = nullptr;
  }
  // The list is emptied before stopping anything, so nothing that Stop sets off can change the
  // vector being walked.
  for (const auto& child : std::exchange(task.children, {})) {
    if (auto nested = child.lock()) Stop(*nested);
  }
  if (task.coroutine) {
    task.coroutine.destroy();
    task.coroutine = nullptr;
  }
  for (auto& waiter : std::exchange(task.waiters, {})) ready_.push_back(std::move(waiter));
}

bool FrameTaskScheduler::KeepWaiting(Waiting& waiting) {
  try {
    return waiting.wait->KeepWaiting(waiting.start);
  } catch (...) {
    Report(std::current_exception());
    Stop(*waiting.task);
    // Stop has ended the task by now, so answering true makes RunFrameTasks drop the entry instead
    // of resuming it.
    return true;
  }
}

void FrameTaskScheduler::RunFrameTasks() {
  SceneGraph::Scope scope;
  batch_.swap(waiting_);
  for (Waiting& waiting : batch_) {
    // Must come before the wait is touched: ending a task destroys its coroutine frame, and a
    // temporary wait instruction lives there.
    if (waiting.task->ended) continue;
    // A wait begun in this frame isn't even asked until the next one.
    if (waiting.start.frame >= Time::FrameCount() || KeepWaiting(waiting)) {
      if (!waiting.task->ended) waiting_.push_back(std::move(waiting));
      continue;
    }
    Resume(*waiting.task);
  }
  batch_.clear();
  RunReady();
}

void FrameTaskScheduler::RunReady() {
  // A resumed waiter may end and queue its own waiters, so this repeats until a chain of awaiting
  // tasks has unwound within one step.
  while (!ready_.empty()) {
    readyBatch_.swap(ready_);
    for (const auto& waiter : readyBatch_) {
      auto task = waiter.lock();
      if (task && !task->ended && !task->running) Resume(*task);
    }
    readyBatch_.clear();
  }
}

void FrameTaskScheduler::RunEndOfFrame() {
  SceneGraph::Scope scope;
  frameOpen_ = false;
  batch_.swap(endOfFrame_);
  for (Waiting& waiting : batch_) {
    if (waiting.task->ended) continue;
    if (waiting.endOfFrame > Time::FrameCount()) {
      endOfFrame_.push_back(std::move(waiting));
      continue;
    }
    Resume(*waiting.task);
  }
  batch_.clear();
}

void FrameTaskScheduler::Clear() {
  waiting_.clear();
  endOfFrame_.clear();
  ready_.clear();
  frameOpen_ = false;
}

}  // namespace engine
