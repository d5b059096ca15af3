#pragma once

namespace engine {

// When a frame task began its current wait.
struct WaitStart {
  int frame = 0;
  double gameTime = 0;
  double realtime = 0;
};

// Something a frame task can wait on (`co_await`). A waiting task is checked
// from the frame after it began waiting, during the frame-task step (or at
// the end of the frame for AtEndOfFrame waits), and goes on once KeepWaiting
// says false. Wait objects can be kept and reused: each wait has its own
// WaitStart.
class WaitInstruction {
 public:
  virtual ~WaitInstruction() = default;
  // True when the task need not stop at all (an operation already done).
  virtual bool ContinuesAtOnce() const { return false; }
  virtual bool AtEndOfFrame() const { return false; }
  virtual bool KeepWaiting(const WaitStart& start) = 0;
};

}  // namespace engine
