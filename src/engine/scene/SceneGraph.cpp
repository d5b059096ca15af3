/*
 * Keeps adopted scene objects in one map and carries out activation, destruction and copying over
 * whole subtrees. Messages sent through BehaviourLoop can re-enter these functions, so loops walk
 * snapshots and flags are tested again along the way. Destroyed objects move from the map to a
 * graveyard that is emptied when the outermost Scope closes. Copies are built detached, then
 * adopted, placed in a scene, given the clone map and activated last.
 */
#include "engine/scene/SceneGraph.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Console.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/BehaviourLoop.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

bool ParentActive(const SceneObject& object) {
  Transform* parent = object.GetTransform()->Parent();
  return parent == nullptr || parent->GetSceneObject()->ActiveInHierarchy();
}

}  // namespace

SceneGraph::State& SceneGraph::Current() {
  static State* state = new State();
  return *state;
}

SceneGraph::Scope::Scope() { ++Current().scopeDepth; }

SceneGraph::Scope::~Scope() {
  State& state = Current();
  if (--state.scopeDepth > 0) return;
  // Freeing may run destructors that bury more; keep going until none is left.
  while (!state.graveyard.empty()) {
    // Moved out first, so a destructor that buries another object adds to the graveyard and not to
    // the vector being cleared.
    auto batch = std::move(state.graveyard);
    state.graveyard.clear();
    batch.clear();
  }
}

SceneObject* SceneGraph::Adopt(std::unique_ptr<SceneObject> object) {
  SceneObject* adopted = object.get();
  Current().owned.emplace(adopted, std::move(object));
  return adopted;
}

void SceneGraph::Bury(std::unique_ptr<Object> object) {
  // With no other scope open, this one frees the object on return, so a caller that still needs it
  // must hold its own Scope.
  Scope scope;
  Current().graveyard.push_back(std::move(object));
}

std::unique_ptr<SceneObject> SceneGraph::Release(SceneObject& object) {
  auto& owned = Current().owned;
  auto found = owned.find(&object);
  std::unique_ptr<SceneObject> released = std::move(found->second);
  owned.erase(found);
  return released;
}

std::vector<SceneObject*> SceneGraph::Subtree(const SceneObject& root) {
  std::vector<SceneObject*> objects;
  std::vector<SceneObject*> stack{const_cast<SceneObject*>(&root)};
  while (!stack.empty()) {
    SceneObject* object = stack.back();
    stack.pop_back();
    objects.push_back(object);
    // Pushed in reverse so the first child is popped first: Root with children Left and Right, and
    // Leaf under Left, gives Root, Left, Leaf, Right.
    const auto& children = object->transform_->Children();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
      stack.push_back((*child)->GetSceneObject());
    }
  }
  return objects;
}

void SceneGraph::SetScene(SceneObject& root, Scene* scene) {
  for (SceneObject* object : Subtree(root)) object->scene_ = scene;
}

void SceneGraph::RefreshActivation(SceneObject& root) {
  Scope scope;
  // Parents come first, so ParentActive reads a flag already brought up to date: once a root turns
  // inactive, a child whose activeSelf_ is still true turns inactive too.
  for (SceneObject* object : Subtree(root)) {
    if (object->IsDestroyed()) continue;
    bool active = object->activeSelf_ && !object->destroying_ && ParentActive(*object);
    if (active == object->activeInHierarchy_) continue;
    object->activeInHierarchy_ = active;
    SendActivation(*object, active);
  }
}

// Messages for one object whose ActiveInHierarchy just changed. Each step
// re-checks, as any message may change the object again.
void SceneGraph::SendActivation(SceneObject& object, bool active) {
  BehaviourLoop& loop = BehaviourLoop::Instance();
  // GetComponents returns a copy, so messages may add or remove components during the loop.
  for (Component* component : object.GetComponents()) {
    // If a message flipped the flag, a nested call has already dealt with the new state, so the
    // rest of this round is dropped.
    if (object.activeInHierarchy_ != active) return;
    auto* behaviour = dynamic_cast<Behaviour*>(component);
    if (behaviour == nullptr || behaviour->IsDestroyed()) continue;
    if (active) {
      loop.Awaken(*behaviour);
      if (behaviour->enabled_ && object.activeInHierarchy_) loop.Enable(*behaviour);
    } else {
      behaviour->StopAllTasks();
      loop.Disable(*behaviour);
    }
  }
}

void SceneGraph::StartComponent(Component& component) {
  auto* behaviour = dynamic_cast<Behaviour*>(&component);
  SceneObject& object = *component.GetSceneObject();
  if (behaviour == nullptr || !object.activeInHierarchy_) return;
  BehaviourLoop& loop = BehaviourLoop::Instance();
  loop.Awaken(*behaviour);
  // Awaken may have disabled or destroyed the behaviour, or deactivated its object, so these are
  // tested only now.
  if (behaviour->enabled_ && object.activeInHierarchy_ && !behaviour->IsDestroyed()) {
    loop.Enable(*behaviour);
  }
}

void SceneGraph::DestroySceneObject(SceneObject& root) {
  if (root.destroying_ || root.IsDestroyed()) return;
  Scope scope;
  BehaviourLoop& loop = BehaviourLoop::Instance();
  // Marked first: the hierarchy below is frozen from here on.
  std::vector<SceneObject*> doomed = Subtree(root);
  // From now on SetActive does nothing on these objects, and AddComponent or Instantiate under
  // them throws.
  for (SceneObject* object : doomed) object->destroying_ = true;
  // The disable messages of the whole tree go out before this call sends its first destroy
  // message.
  for (SceneObject* object : doomed) {
    if (!object->activeInHierarchy_) continue;
    object->activeInHierarchy_ = false;
    SendActivation(*object, false);
  }
  for (SceneObject* object : doomed) {
    for (Component* component : object->GetComponents()) {
      component->destroying_ = true;
      if (auto* behaviour = dynamic_cast<Behaviour*>(component)) {
        behaviour->StopAllTasks();
        loop.SendDestroy(*behaviour);
      }
    }
  }
  root.transform_->Detach();
  for (SceneObject* object : doomed) {
    for (Component* component : object->GetComponents()) {
      if (auto* behaviour = dynamic_cast<Behaviour*>(component)) loop.Forget(*behaviour);
      component->MarkDestroyed();
    }
    object->MarkDestroyed();
    Bury(Release(*object));
  }
}

void SceneGraph::DestroyComponent(Component& component) {
  SceneObject& object = *component.GetSceneObject();
  // When the whole object is going, DestroySceneObject handles its components, so none is removed
  // singly.
  if (component.destroying_ || component.IsDestroyed() || object.destroying_) return;
  Scope scope;
  component.destroying_ = true;
  if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
    BehaviourLoop& loop = BehaviourLoop::Instance();
    behaviour->StopAllTasks();
    loop.Disable(*behaviour);
    loop.SendDestroy(*behaviour);
    loop.Forget(*behaviour);
  }
  auto& components = object.components_;
  // Searched only after the messages, which may have changed the list and made an earlier iterator
  // invalid.
  auto found = std::find_if(components.begin(), components.end(),
                            [&component](const auto& owned) { return owned.get() == &component; });
  // Moved out before the erase, which would otherwise free a component whose code may still be
  // running.
  std::unique_ptr<Component> removed = std::move(*found);
  components.erase(found);
  removed->MarkDestroyed();
  Bury(std::move(removed));
}

void SceneGraph::ScheduleDestroy(Object& object, double dueGameTime) {
  Current().dueDestroys.push_back({Ref<Object>(&object), dueGameTime});
}

void SceneGraph::RunDueDestroys() {
  Scope scope;
  State& state = Current();
  // OnDestroy may schedule more; those due now go in the same pass.
  for (bool destroyedAny = true; destroyedAny;) {
    destroyedAny = false;
    // New entries go to dueDestroys while dueBatch is walked, so scheduling from a destroy message
    // cannot invalidate the loop.
    state.dueBatch.swap(state.dueDestroys);
    for (auto& entry : state.dueBatch) {
      if (!entry.object) continue;
      // At game time 5 an entry due at 5 goes now, while one due later than the tolerance allows
      // returns to the waiting list. A pass that destroys nothing ends the outer loop.
      if (entry.dueGameTime > Time::GameTime() + Time::kTolerance) {
        state.dueDestroys.push_back(std::move(entry));
        continue;
      }
      Object::DestroyImmediate(entry.object.Get());
      destroyedAny = true;
    }
    state.dueBatch.clear();
  }
}

void SceneGraph::ClearScheduledDestroys() { Current().dueDestroys.clear(); }

// Copies are owned by `created` until the whole tree is copied, so a
// component that cannot be copied leaves nothing behind.
SceneObject* SceneGraph::CopyTree(const SceneObject& original, CloneMap& map,
                                  std::vector<Component*>& copies,
                                  std::vector<std::unique_ptr<SceneObject>>& created) {
  auto transform = original.transform_->Clone();
  created.push_back(std::unique_ptr<SceneObject>(new SceneObject(
      original.Name(), std::unique_ptr<Transform>(static_cast<Transform*>(transform.release())))));
  // Stays valid through the recursion below: growing the vector moves the unique_ptrs, not the
  // objects.
  SceneObject* copy = created.back().get();
  copy->activeSelf_ = original.activeSelf_;
  copy->layer_ = original.layer_;
  copy->tag_ = original.tag_;
  map.Add(original, *copy);
  map.Add(*original.transform_, *copy->transform_);
  copies.push_back(copy->transform_);
  for (size_t i = 1; i < original.components_.size(); ++i) {
    const Component& component = *original.components_[i];
    std::unique_ptr<Component> cloned = component.Clone();
    cloned->sceneObject_ = copy;
    map.Add(component, *cloned);
    copies.push_back(cloned.get());
    copy->components_.push_back(std::move(cloned));
  }
  for (Transform* child : original.transform_->Children()) {
    SceneObject* childCopy = CopyTree(*child->GetSceneObject(), map, copies, created);
    childCopy->transform_->AttachTo(copy->transform_, copy->transform_->ChildCount());
  }
  return copy;
}

SceneObject* SceneGraph::Instantiate(const SceneObject& original, Transform* parent,
                                     bool instantiateInWorldSpace) {
  if (original.IsDestroyed() || original.destroying_) {
    throw std::logic_error("The scene object to instantiate has been destroyed.");
  }
  if (parent != nullptr && parent->GetSceneObject()->destroying_) {
    throw std::logic_error("Cannot instantiate under '" + parent->Name() +
                           "': it is being destroyed.");
  }
  Scope scope;
  CloneMap map;
  std::vector<Component*> copies;
  std::vector<std::unique_ptr<SceneObject>> created;
  SceneObject* copy = CopyTree(original, map, copies, created);
  // The graph takes ownership only once the full tree exists. Attaching comes after copying, so a
  // parent inside the original does not make the copy contain itself.
  for (auto& object : created) Adopt(std::move(object));
  copy->SetName(original.Name() + "(Clone)");
  Transform& transform = *copy->transform_;
  if (parent != nullptr) {
    transform.AttachTo(parent, parent->ChildCount());
    SetScene(*copy, parent->GetSceneObject()->scene_);
  } else {
    Scene& scene = SceneManager::ActiveScene();
    scene.AddRoot(copy);
    SetScene(*copy, &scene);
  }
  // Done after attaching, so the world values are set under the new parent. Scale keeps its copied
  // local value.
  if (parent == nullptr || instantiateInWorldSpace) {
    transform.SetPosition(original.transform_->Position());
    transform.SetRotation(original.transform_->Rotation());
  }
  // Every copy is in the map by now, so references between components can be resolved in either
  // direction. A std::exception from one is logged and the others still get their call.
  for (Component* component : copies) {
    try {
      component->OnCloned(map);
    } catch (const std::exception& e) {
      Console::Error(e.what());
    }
  }
  // activeInHierarchy_ is still false on the copies, so each one that becomes active counts as
  // changed and gets its messages, now that scene, place and references are set.
  RefreshActivation(*copy);
  return copy;
}

}  // namespace engine
