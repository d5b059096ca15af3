#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {

// The behaviours the player loop calls: one contiguous list per per-frame
// message, so a frame makes no allocation and no lookup per call. Lists are
// changed only between their runs; removals during a run leave a null slot
// that the next run compacts. Also delivers the lifecycle messages, each
// guarded so an exception is reported and the frame goes on.
class BehaviourLoop {
 public:
  static BehaviourLoop& Instance();

  void Awaken(Behaviour& behaviour);
  void Enable(Behaviour& behaviour);
  void Disable(Behaviour& behaviour);
  void SendDestroy(Behaviour& behaviour);
  // Drops every reference to a behaviour being destroyed.
  void Forget(Behaviour& behaviour);
  void StopReceiving(Behaviour& behaviour, Behaviour::Receiver receiver);

  void RunStarts();
  void RunFixedUpdates();
  void RunUpdates();
  void RunLateUpdates();
  // OnGUI of every behaviour that draws GUI, each call after `before`.
  void RunGuis(const std::function<void(Behaviour&)>& before);
  // Behaviours that may draw GUI: those that did in their last OnGUI and
  // those not asked yet.
  bool AnyGuiReceiver() const { return !lists_[Behaviour::kGuiReceiver].empty(); }
  void SendApplicationPause(bool paused);
  void SendApplicationQuit();

  void Clear();

 private:
  template <typename Call>
  static void Send(Behaviour& behaviour, Call call);

  BehaviourLoop() = default;

  void Add(Behaviour& behaviour, Behaviour::Receiver receiver);
  void Remove(Behaviour& behaviour, Behaviour::Receiver receiver);
  void Compact(Behaviour::Receiver receiver);
  template <typename Call>
  void Run(Behaviour::Receiver receiver, Call call);
  static std::vector<Ref<Behaviour>> ActiveAndEnabled();

  std::vector<Behaviour*> lists_[Behaviour::kReceiverCount];
  bool dirty_[Behaviour::kReceiverCount] = {};
  std::vector<Behaviour*> pendingStarts_;
  std::vector<Behaviour*> startBatch_;
};

}  // namespace engine
