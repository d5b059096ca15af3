#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include "engine/scene/WaitInstruction.h"

namespace engine {

// Base of the engine's operations that finish later (web requests, bundle
// opens, asset loads, scene loads). Frame tasks can wait on any of them; an
// operation already done lets the task go on without stopping.
// IsDone and Progress may be read from any thread; Complete and the
// completion callbacks run on the main thread.
class AsyncOperation : public WaitInstruction {
 public:
  AsyncOperation() = default;
  AsyncOperation(const AsyncOperation&) = delete;
  AsyncOperation& operator=(const AsyncOperation&) = delete;

  bool IsDone() const { return done_.load(); }
  float Progress() const { return progress_.load(); }
  // Called once when the operation completes, or at once if it already has.
  void OnCompleted(std::function<void(AsyncOperation&)> callback);

  bool ContinuesAtOnce() const override { return IsDone(); }
  bool KeepWaiting(const WaitStart&) override { return !IsDone(); }

 protected:
  void SetProgress(float progress) { progress_.store(progress); }
  // Marks the operation done with progress 1 and runs the callbacks. Only
  // the first call counts.
  void Complete();

 private:
  std::atomic<bool> done_{false};
  std::atomic<float> progress_{0};
  std::vector<std::function<void(AsyncOperation&)>> callbacks_;
};

}  // namespace engine
