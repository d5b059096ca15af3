/*
 * Creates, finds and modifies scene objects, leaving ownership and messages to SceneGraph. A new
 * object is adopted by the graph and listed as a root of the active scene; activation, copying and
 * destruction are passed on to the graph as well. Lookups by path compare names from the last one
 * upwards, while component lookups in children share one depth-first visitor. Slot 0 of
 * components_ and transform_ must refer to the same transform, which ReplaceTransform maintains.
 */
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Console.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneGraph.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// The views point into the caller's path, which must outlive them. "Panel/Button" gives two names;
// "Panel//Button" gives three, the middle one empty, and a trailing slash adds an empty last name.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> names;
  for (;;) {
    auto slash = path.find('/');
    names.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) return names;
    path.remove_prefix(slash + 1);
  }
}

// Whether `object` ends the chain of names, with its parents matching the
// earlier names and, when `rooted`, the first name being a root.
bool MatchesPath(const Transform& object, const std::vector<std::string_view>& names, bool rooted) {
  const Transform* current = &object;
  // Names are matched backwards from the object: for "Panel/Button" the object must be called
  // Button and its parent Panel.
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    if (current == nullptr || current->Name() != *name) return false;
    current = current->Parent();
  }
  // After the first name, current is that object's parent; a null one means the path began at a
  // root.
  return !rooted || current == nullptr;
}

SceneObject* FindInScene(const Scene& scene, const std::vector<std::string_view>& names,
                         bool rooted) {
  for (SceneObject* root : scene.GetRootObjects()) {
    for (SceneObject* object : SceneGraph::Subtree(*root)) {
      if (object->ActiveInHierarchy() && MatchesPath(*object->GetTransform(), names, rooted)) {
        return object;
      }
    }
  }
  return nullptr;
}

// Visits `object` and its descendants depth first, passing over inactive
// ones unless `includeInactive`, until `visit` returns false. False when stopped.
template <typename Visit>
bool VisitSubtree(const SceneObject& object, bool includeInactive, const Visit& visit) {
  // An inactive object hides its whole subtree, which is inactive with it; returning true lets the
  // visit go on with the siblings.
  if (!includeInactive && !object.ActiveInHierarchy()) return true;
  if (!visit(object)) return false;
  for (const Transform* child : object.GetTransform()->Children()) {
    if (!VisitSubtree(*child->GetSceneObject(), includeInactive, visit)) return false;
  }
  return true;
}

}  // namespace

SceneObject::SceneObject(std::string name, std::unique_ptr<Transform> transform)
    : Object(std::move(name)), transform_(transform.get()) {
  transform_->sceneObject_ = this;
  components_.push_back(std::move(transform));
}

SceneObject* SceneObject::Create(std::string name, TransformKind kind) {
  std::unique_ptr<Transform> transform;
  if (kind == TransformKind::Rect) {
    transform = std::make_unique<RectTransform>();
  } else {
    transform = std::make_unique<Transform>();
  }
  SceneObject* object = SceneGraph::Adopt(
      std::unique_ptr<SceneObject>(new SceneObject(std::move(name), std::move(transform))));
  Scene& scene = SceneManager::ActiveScene();
  scene.AddRoot(object);
  object->scene_ = &scene;
  // Set directly, without messages: the object holds nothing but its transform so far.
  object->activeInHierarchy_ = true;
  return object;
}

SceneObject* SceneObject::Find(std::string_view path) {
  bool rooted = !path.empty() && path.front() == '/';
  if (rooted) path.remove_prefix(1);
  // A lone slash or an empty path names nothing; an empty name would otherwise be searched for.
  if (path.empty()) return nullptr;
  auto names = SplitPath(path);
  // The active scene is searched first, so it wins when both scenes hold a match.
  if (SceneObject* found = FindInScene(SceneManager::ActiveScene(), names, rooted)) return found;
  return FindInScene(SceneManager::PersistentScene(), names, rooted);
}

SceneObject* SceneObject::FindChild(std::string_view path) const {
  Transform* child = GetTransform()->Find(path);
  return child != nullptr ? child->GetSceneObject() : nullptr;
}

SceneObject* SceneObject::Instantiate(const SceneObject& original, Transform* parent,
                                      bool instantiateInWorldSpace) {
  return SceneGraph::Instantiate(original, parent, instantiateInWorldSpace);
}

void SceneObject::DontDestroyOnLoad(SceneObject& object) {
  if (object.transform_->Parent() != nullptr) {
    Console::Warning("DontDestroyOnLoad only works for root scene objects.");
    return;
  }
  Scene& persistent = SceneManager::PersistentScene();
  if (object.scene_ == &persistent) return;
  object.scene_->RemoveRoot(&object);
  persistent.AddRoot(&object);
  SceneGraph::SetScene(object, &persistent);
}

RectTransform* SceneObject::GetRectTransform() const {
  return transform_ ? transform_->AsRectTransform() : nullptr;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active || destroying_) return;
  activeSelf_ = active;
  // Under an inactive parent only activeSelf_ changes here; the refresh finds no difference and
  // sends nothing until the parent is activated.
  SceneGraph::RefreshActivation(*this);
}

void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer >= kLayerCount) {
    throw std::out_of_range(
        "A scene object can only be in one layer. The layer needs to be in the range [0...31]");
  }
  layer_ = layer;
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
  if (component == nullptr) throw std::invalid_argument("Cannot add a null component.");
  if (destroying_ || IsDestroyed()) {
    throw std::logic_error("Cannot add a component to '" + Name() + "': it is being destroyed.");
  }
  if (component->sceneObject_ != nullptr) {
    throw std::logic_error("The component already belongs to a scene object.");
  }
  // An object has exactly one transform, so the one accepted case is a RectTransform taking the
  // place of a plain one.
  if (dynamic_cast<Transform*>(component.get()) != nullptr) {
    auto* rect = dynamic_cast<RectTransform*>(component.get());
    if (rect == nullptr || GetRectTransform() != nullptr) {
      throw std::logic_error("The scene object '" + Name() + "' already has a transform.");
    }
    // rect points to the same object, so component gives it up before the typed unique_ptr takes
    // over; otherwise both would delete it.
    component.release();
    ReplaceTransform(std::unique_ptr<RectTransform>(rect));
    return rect;
  }
  // Keeps the component's memory if a creation message destroys it again, since StartComponent
  // tests it after the call.
  SceneGraph::Scope scope;
  Component* added = component.get();
  added->sceneObject_ = this;
  components_.push_back(std::move(component));
  SceneGraph::StartComponent(*added);
  return added;
}

std::vector<Component*> SceneObject::GetComponents() const {
  std::vector<Component*> components;
  components.reserve(components_.size());
  for (const auto& component : components_) components.push_back(component.get());
  return components;
}

void SceneObject::DestroyNow() { SceneGraph::DestroySceneObject(*this); }

Component* SceneObject::FindComponent(Component::Match match) const {
  for (const auto& component : components_) {
    if (match(*component)) return component.get();
  }
  return nullptr;
}

std::vector<Component*> SceneObject::FindComponents(Component::Match match) const {
  std::vector<Component*> matches;
  for (const auto& component : components_) {
    if (match(*component)) matches.push_back(component.get());
  }
  return matches;
}

Component* SceneObject::FindComponentInParent(Component::Match match, bool includeInactive) const {
  for (const Transform* at = transform_; at != nullptr; at = at->Parent()) {
    const SceneObject& object = *at->GetSceneObject();
    // Passes over an inactive object but keeps climbing, as an inactive child can have an active
    // parent.
    if (!includeInactive && !object.activeInHierarchy_) continue;
    if (Component* found = object.FindComponent(match)) return found;
  }
  return nullptr;
}

Component* SceneObject::FindComponentInChildren(Component::Match match,
                                                bool includeInactive) const {
  Component* found = nullptr;
  VisitSubtree(*this, includeInactive, [&found, match](const SceneObject& object) {
    found = object.FindComponent(match);
    return found == nullptr;
  });
  return found;
}

std::vector<Component*> SceneObject::FindComponentsInChildren(Component::Match match,
                                                              bool includeInactive) const {
  // Results follow the visiting order, parents before children; the list is empty when this object
  // is inactive and inactive ones are excluded.
  std::vector<Component*> found;
  VisitSubtree(*this, includeInactive, [&found, match](const SceneObject& object) {
    for (Component* component : object.FindComponents(match)) found.push_back(component);
    return true;
  });
  return found;
}

// A plain transform becomes a rect transform in the same place of the
// hierarchy, keeping its local values.
void SceneObject::ReplaceTransform(std::unique_ptr<RectTransform> rect) {
  SceneGraph::Scope scope;
  Transform* old = transform_;
  rect->sceneObject_ = this;
  rect->SetLocalRotation(old->LocalRotation());
  rect->SetLocalScale(old->LocalScale());
  // The children are handed over directly, without detaching, so their order and local values
  // stay.
  rect->children_ = std::move(old->children_);
  for (Transform* child : rect->children_) child->parent_ = rect.get();
  // The new transform takes the old one's slot among its siblings. A root needs no such step, as
  // scenes list objects and not transforms.
  if (Transform* parent = old->parent_) {
    rect->parent_ = parent;
    *std::find(parent->children_.begin(), parent->children_.end(), old) = rect.get();
  }
  rect->SetLocalPosition(old->LocalPosition());
  rect->MarkMoved();
  transform_ = rect.get();
  // The old transform is moved out before its slot is overwritten, then marked and buried, so a
  // Ref to it tests false while running code can still touch its memory.
  std::unique_ptr<Component> replaced = std::move(components_.front());
  components_.front() = std::move(rect);
  replaced->MarkDestroyed();
  SceneGraph::Bury(std::move(replaced));
}

}  // namespace engine
