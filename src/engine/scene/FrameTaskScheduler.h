#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Forward.h"
#include "engine/scene/FrameTaskState.h"
#include "engine/scene/WaitInstruction.h"

namespace engine {

// Runs frame tasks: resumes each when its wait is over, during the
// frame-task step or at the end of the frame. Waiting lists are swapped, not
// reallocated, between frames.
class FrameTaskScheduler {
 public:
  static FrameTaskScheduler& Instance();

  void Start(Behaviour& owner, const std::shared_ptr<FrameTaskState>& task);
  // Starts `child` as part of `parent`; true when it already ended.
  bool StartNested(FrameTaskState& parent, const std::shared_ptr<FrameTaskState>& child);
  void BeginWait(FrameTaskState& task, WaitInstruction& wait);
  void Stop(FrameTaskState& task);

  void BeginFrame() { frameOpen_ = true; }
  void RunFrameTasks();
  void RunEndOfFrame();
  void Clear();

 private:
  struct Waiting {
    std::shared_ptr<FrameTaskState> task;
    WaitInstruction* wait;
    WaitStart start;
    int endOfFrame;  // frame whose end resumes an end-of-frame wait
  };

  FrameTaskScheduler() = default;

  void Resume(FrameTaskState& task);
  void Finish(FrameTaskState& task);
  bool KeepWaiting(Waiting& waiting);
  void RunReady();

  std::vector<Waiting> waiting_;
  std::vector<Waiting> endOfFrame_;
  std::vector<Waiting> batch_;
  std::vector<std::weak_ptr<FrameTaskState>> ready_;
  std::vector<std::weak_ptr<FrameTaskState>> readyBatch_;
  bool frameOpen_ = false;
};

}  // namespace engine
