/*
 * Queues and dispatches behaviour callbacks. Enable puts a behaviour in pendingStarts_, RunStarts
 * calls Start and enters it in the per-receiver lists, and Run walks one such list per message.
 * Each behaviour stores its own positions (receiverIndex_, startSlot_, with -1 for absent), so
 * removal is a direct write of null instead of a search. Those positions and the lists must change
 * together. RunStarts is the one place that appends to the receiver lists.
 */
#include "engine/scene/BehaviourLoop.h"

#include <exception>
#include <utility>

#include "engine/core/Console.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneGraph.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

// Must be called from inside a catch handler: the bare throw rethrows the exception being handled,
// and with none active it would end the program.
void ReportCurrentException() {
  try {
    throw;
  } catch (const std::exception& e) {
    Console::Error(e.what());
  } catch (...) {
    Console::Error("An exception of unknown type was thrown.");
  }
}

// Appends without clearing, so the results of several scenes can gather in one vector.
void CollectActiveAndEnabled(const Scene& scene, std::vector<Behaviour*>& behaviours) {
  for (SceneObject* root : scene.GetRootObjects()) {
    for (SceneObject* object : SceneGraph::Subtree(*root)) {
      for (Behaviour* behaviour : object->GetComponents<Behaviour>()) {
        if (behaviour->IsActiveAndEnabled()) behaviours.push_back(behaviour);
      }
    }
  }
}

}  // namespace

BehaviourLoop& BehaviourLoop::Instance() {
  // Allocated once and not deleted, so the loop stays usable while other static objects are
  // destroyed at exit.
  static BehaviourLoop* loop = new BehaviourLoop();
  return *loop;
}

template <typename Call>
void BehaviourLoop::Send(Behaviour& behaviour, Call call) {
  SceneGraph::Scope scope;
  try {
    call(behaviour);
  } catch (...) {
    ReportCurrentException();
  }
}

void BehaviourLoop::Awaken(Behaviour& behaviour) {
  if (behaviour.awoken_) return;
  // Set before the call, so Awake is not sent a second time if it leads back here or throws.
  behaviour.awoken_ = true;
  Send(behaviour, [](Behaviour& b) { b.Awake(); });
}

void BehaviourLoop::Enable(Behaviour& behaviour) {
  if (behaviour.enableSent_ || !behaviour.IsActiveAndEnabled()) return;
  behaviour.enableSent_ = true;
  Send(behaviour, [](Behaviour& b) { b.OnEnable(); });
  // OnEnable may have disabled the behaviour again. A startSlot_ of 0 or more means it is still
  // queued from an earlier enable, and a second entry would be a duplicate.
  if (behaviour.enableSent_ && behaviour.startSlot_ < 0) {
    behaviour.startSlot_ = static_cast<int>(pendingStarts_.size());
    pendingStarts_.push_back(&behaviour);
  }
}

// Leaves the pending start entry in place; RunStarts skips it while enableSent_ is false, and a
// new Enable before then reuses it.
void BehaviourLoop::Disable(Behaviour& behaviour) {
  if (!behaviour.enableSent_) return;
  behaviour.enableSent_ = false;
  // Leaves the lists before OnDisable is sent, so no further per-frame call arrives even if
  // OnDisable throws.
  for (int receiver = 0; receiver < Behaviour::kReceiverCount; ++receiver) {
    Remove(behaviour, static_cast<Behaviour::Receiver>(receiver));
  }
  Send(behaviour, [](Behaviour& b) { b.OnDisable(); });
}

// Sent only to behaviours that got Awake, and at most once for it, because the flag is cleared
// first.
void BehaviourLoop::SendDestroy(Behaviour& behaviour) {
  if (!behaviour.awoken_) return;
  behaviour.awoken_ = false;
  Send(behaviour, [](Behaviour& b) { b.OnDestroy(); });
}

void BehaviourLoop::Forget(Behaviour& behaviour) {
  for (int receiver = 0; receiver < Behaviour::kReceiverCount; ++receiver) {
    Remove(behaviour, static_cast<Behaviour::Receiver>(receiver));
  }
  if (behaviour.startSlot_ >= 0) {
    // Its slot is in the pending list, or in the batch that RunStarts is
    // working through when it took the list over.
    const auto slot = static_cast<size_t>(std::exchange(behaviour.startSlot_, -1));
    // The same slot number can exist in both lists for different behaviours, so the pointer
    // comparison decides which entry is cleared.
    for (auto* list : {&pendingStarts_, &startBatch_}) {
      if (slot < list->size() && (*list)[slot] == &behaviour) (*list)[slot] = nullptr;
    }
  }
}

// Clearing the flag as well as the entry makes Add refuse the behaviour later, so disabling and
// enabling it again does not bring the message back.
void BehaviourLoop::StopReceiving(Behaviour& behaviour, Behaviour::Receiver receiver) {
  behaviour.receives_[receiver] = false;
  Remove(behaviour, receiver);
}

void BehaviourLoop::Add(Behaviour& behaviour, Behaviour::Receiver receiver) {
  if (!behaviour.receives_[receiver] || behaviour.receiverIndex_[receiver] >= 0) return;
  behaviour.receiverIndex_[receiver] = static_cast<int>(lists_[receiver].size());
  lists_[receiver].push_back(&behaviour);
}

// Only nulls the slot, because Run may be walking this list by index; erasing would shift the
// entries after it and make every stored index wrong.
void BehaviourLoop::Remove(Behaviour& behaviour, Behaviour::Receiver receiver) {
  int& index = behaviour.receiverIndex_[receiver];
  if (index < 0) return;
  lists_[receiver][static_cast<size_t>(index)] = nullptr;
  index = -1;
  dirty_[receiver] = true;
}

// Closes the gaps in place, keeping order, and renumbers the survivors. With A, null, B, the entry
// B moves from index 2 to 1 and the size becomes 2. Writing while iterating works because kept
// never passes the element being read.
void BehaviourLoop::Compact(Behaviour::Receiver receiver) {
  if (!dirty_[receiver]) return;
  dirty_[receiver] = false;
  auto& list = lists_[receiver];
  size_t kept = 0;
  for (Behaviour* behaviour : list) {
    if (behaviour == nullptr) continue;
    behaviour->receiverIndex_[receiver] = static_cast<int>(kept);
    list[kept++] = behaviour;
  }
  list.resize(kept);
}

// Starts the behaviours enabled since the last frame and lets them into the
// per-frame lists. Those enabled during these Start calls wait a frame.
void BehaviourLoop::RunStarts() {
  SceneGraph::Scope scope;
  // startBatch_ was left empty by the previous run, so after the swap new enables collect in an
  // empty pendingStarts_ while this batch is walked.
  startBatch_.swap(pendingStarts_);
  for (Behaviour*& slot : startBatch_) {
    Behaviour* behaviour = slot;
    if (behaviour == nullptr) continue;
    // Released before Start, so a behaviour disabled and enabled again inside its own Start can be
    // queued anew.
    behaviour->startSlot_ = -1;
    if (!behaviour->enableSent_) continue;
    if (!behaviour->started_) {
      // Set before the call: a Start that throws is reported and not repeated, and the behaviour
      // still goes on to the per-frame lists.
      behaviour->started_ = true;
      Send(*behaviour, [](Behaviour& b) { b.Start(); });
    }
    if (slot == nullptr || !behaviour->enableSent_) continue;
    for (int receiver = 0; receiver < Behaviour::kReceiverCount; ++receiver) {
      Add(*behaviour, static_cast<Behaviour::Receiver>(receiver));
    }
  }
  startBatch_.clear();
}

template <typename Call>
void BehaviourLoop::Run(Behaviour::Receiver receiver, Call call) {
  Compact(receiver);
  auto& list = lists_[receiver];
  // Nothing is appended during a run, so the list is not reallocated.
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    Behaviour* behaviour = list[i];
    if (behaviour == nullptr) continue;
    try {
      call(*behaviour);
    } catch (...) {
      ReportCurrentException();
    }
  }
  Compact(receiver);
}

void BehaviourLoop::RunFixedUpdates() {
  Run(Behaviour::kFixedUpdateReceiver, [](Behaviour& b) { b.FixedUpdate(); });
}

void BehaviourLoop::RunUpdates() {
  Run(Behaviour::kUpdateReceiver, [](Behaviour& b) { b.Update(); });
}

void BehaviourLoop::RunLateUpdates() {
  Run(Behaviour::kLateUpdateReceiver, [](Behaviour& b) { b.LateUpdate(); });
}

void BehaviourLoop::RunGuis(const std::function<void(Behaviour&)>& before) {
  // If before throws, OnGUI is skipped for that behaviour and the run goes on with the next.
  Run(Behaviour::kGuiReceiver, [&before](Behaviour& b) {
    before(b);
    b.OnGUI();
  });
}

// Takes a snapshot, active scene first and then the persistent one, so handlers can change the
// hierarchy while the callers iterate.
std::vector<Ref<Behaviour>> BehaviourLoop::ActiveAndEnabled() {
  std::vector<Behaviour*> found;
  CollectActiveAndEnabled(SceneManager::ActiveScene(), found);
  CollectActiveAndEnabled(SceneManager::PersistentScene(), found);
  return std::vector<Ref<Behaviour>>(found.begin(), found.end());
}

void BehaviourLoop::SendApplicationPause(bool paused) {
  SceneGraph::Scope scope;
  for (const Ref<Behaviour>& behaviour : ActiveAndEnabled()) {
    // Checked again for each entry, since an earlier handler may have disabled or destroyed this
    // behaviour.
    if (!behaviour || !behaviour->IsActiveAndEnabled()) continue;
    Send(*behaviour, [paused](Behaviour& b) { b.OnApplicationPause(paused); });
  }
}

void BehaviourLoop::SendApplicationQuit() {
  SceneGraph::Scope scope;
  for (const Ref<Behaviour>& behaviour : ActiveAndEnabled()) {
    if (!behaviour || !behaviour->IsActiveAndEnabled()) continue;
    Send(*behaviour, [](Behaviour& b) { b.OnApplicationQuit(); });
  }
}

void BehaviourLoop::Clear() {
  for (auto& list : lists_) {
    for (Behaviour* behaviour : list) {
      if (behaviour == nullptr) continue;
      // A stale index would make Add refuse the behaviour and make Remove write into an emptied
      // list.
      for (int& index : behaviour->receiverIndex_) index = -1;
    }
    list.clear();
  }
  for (bool& dirty : dirty_) dirty = false;
  for (Behaviour* behaviour : pendingStarts_) {
    // Enable queues only behaviours whose slot is negative, so a leftover slot would keep this one
    // from ever being queued again.
    if (behaviour != nullptr) behaviour->startSlot_ = -1;
  }
  pendingStarts_.clear();
  startBatch_.clear();
}

}  // namespace engine
