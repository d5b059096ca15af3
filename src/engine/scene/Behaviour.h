#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Forward.h"
#include "engine/scene/FrameTask.h"

namespace engine {

// A component with an enabled flag and the engine's messages, in this order
// over its life:
//   Awake        once, when the object is first active in the hierarchy
//   OnEnable     whenever it becomes active and enabled
//   Start        once, in the next frame after it was first enabled, before
//                its first FixedUpdate and Update
//   FixedUpdate  every physics step, Update every frame, LateUpdate after
//                every frame's updates (while active and enabled)
//   OnGUI        every frame after the screen is drawn, to draw immediate-mode
//                GUI (engine::GUI) over it
//   OnDisable    whenever it stops being active and enabled
//   OnDestroy    once, when destroyed (only if it was ever awake)
// Exceptions thrown by a message are reported to the console as errors and
// do not stop the frame. Main thread only.
//
// A behaviour that does not override Update, FixedUpdate, LateUpdate or
// OnGUI costs nothing per frame for it: the base version takes it off that
// list.
class Behaviour : public Component {
 public:
  Behaviour() = default;
  // Copies the enabled flag; lifecycle state and tasks start afresh.
  Behaviour(const Behaviour& other);
  ~Behaviour() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  // Runs `task` at once up to its first wait and then once per frame while
  // it waits; returns it, started. The task ends when it returns, is stopped,
  // the behaviour is destroyed or its object is deactivated (disabling the
  // behaviour does not stop it). Throws std::logic_error when the object is
  // not active or the task is empty or already started.
  FrameTask StartTask(FrameTask task);
  // A task stopped from inside itself ends at its next wait.
  void StopTask(const FrameTask& task);
  void StopAllTasks();

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update();
  virtual void FixedUpdate();
  virtual void LateUpdate();
  virtual void OnGUI();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class BehaviourLoop;
  friend class FrameTaskScheduler;
  friend class SceneGraph;

  enum Receiver {
    kUpdateReceiver,
    kFixedUpdateReceiver,
    kLateUpdateReceiver,
    kGuiReceiver,
    kReceiverCount
  };

  bool receives_[kReceiverCount] = {true, true, true, true};
  int receiverIndex_[kReceiverCount] = {-1, -1, -1, -1};
  int startSlot_ = -1;  // place in the loop's list of pending Start calls, -1 for none
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableSent_ = false;  // OnEnable delivered and OnDisable not yet
  std::vector<std::shared_ptr<FrameTaskState>> tasks_;
};

}  // namespace engine
