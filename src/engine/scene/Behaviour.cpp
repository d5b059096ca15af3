/*
 * Ties a component to BehaviourLoop for its messages and to FrameTaskScheduler for its tasks. The
 * loop is told of a changed enabled flag only while the object is active and not being destroyed;
 * otherwise the flag is just stored. Tasks are shared states that point back to their owner, and
 * that pointer decides who may stop them.
 */
#include "engine/scene/Behaviour.h"

#include <stdexcept>

#include "engine/scene/BehaviourLoop.h"
#include "engine/scene/FrameTaskScheduler.h"
#include "engine/scene/SceneGraph.h"
#include "engine/scene/SceneObject.h"

namespace engine {

Behaviour::Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

Behaviour::~Behaviour() {
  // Normally every task ended with the destroy messages; this covers objects
  // freed without them.
  for (const auto& task : tasks_) {
    // A task's state is shared and can outlive the behaviour, so its owner must not be left
    // pointing at freed memory.
    task->owner = nullptr;
    task->ended = true;
  }
}

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  SceneObject* object = GetSceneObject();
  if (object == nullptr || !object->ActiveInHierarchy() || IsBeingDestroyed()) return;
  SceneGraph::Scope scope;
  if (enabled) {
    BehaviourLoop::Instance().Enable(*this);
  } else {
    BehaviourLoop::Instance().Disable(*this);
  }
}

bool Behaviour::IsActiveAndEnabled() const {
  const SceneObject* object = GetSceneObject();
  return enabled_ && object != nullptr && object->ActiveInHierarchy() && !IsDestroyed();
}

FrameTask Behaviour::StartTask(FrameTask task) {
  if (!task.IsValid()) throw std::logic_error("Cannot start an empty frame task.");
  if (task.IsStarted()) throw std::logic_error("The frame task has already been started.");
  const SceneObject* object = GetSceneObject();
  if (object == nullptr || !object->ActiveInHierarchy() || IsBeingDestroyed() || IsDestroyed()) {
    throw std::logic_error("The frame task could not be started because the scene object '" +
                           Name() + "' is inactive.");
  }
  FrameTaskScheduler::Instance().Start(*this, task.state_);
  return task;
}

void Behaviour::StopTask(const FrameTask& task) {
  // Ignores an empty task, another behaviour's task and one whose owner was cleared.
  if (!task.IsValid() || task.state_->owner != this) return;
  FrameTaskScheduler::Instance().Stop(*task.state_);
}

void Behaviour::StopAllTasks() {
  // Works on a copy, so the loop stays valid if stopping a task changes tasks_, and each state
  // stays alive during its Stop call.
  auto tasks = tasks_;
  for (const auto& task : tasks) FrameTaskScheduler::Instance().Stop(*task);
}

// Reaching this base version means there is no override, or that the override called it; in the
// second case the override stops receiving updates too. The three methods below work the same way.
void Behaviour::Update() { BehaviourLoop::Instance().StopReceiving(*this, kUpdateReceiver); }

void Behaviour::FixedUpdate() {
  BehaviourLoop::Instance().StopReceiving(*this, kFixedUpdateReceiver);
}

void Behaviour::LateUpdate() {
  BehaviourLoop::Instance().StopReceiving(*this, kLateUpdateReceiver);
}

void Behaviour::OnGUI() { BehaviourLoop::Instance().StopReceiving(*this, kGuiReceiver); }

}  // namespace engine
