#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Forward.h"
#include "engine/scene/Object.h"

namespace engine {

enum class TransformKind { Plain, Rect };

// An object of the scene graph: a name, an active flag, a layer, a tag and
// components, the first of which is always its Transform (or RectTransform).
// The engine owns every scene object; the pointers these functions return stay
// valid until the object is destroyed (hold a Ref<SceneObject> to find out).
// Main thread only.
class SceneObject final : public Object {
 public:
  static constexpr int kLayerCount = 32;

  // A new active root object of the active scene.
  static SceneObject* Create(std::string name = "New Scene Object",
                             TransformKind kind = TransformKind::Plain);
  // An active object by path: "/Root/Child" starts at a root object, while
  // "Panel/Button" or "Button" match wherever the trailing names lead.
  static SceneObject* Find(std::string_view path);
  // The object at `path` ("bottom/bar") below this one, active or not, or
  // nullptr.
  SceneObject* FindChild(std::string_view path) const;
  // A deep copy of `original` with its children and components; the copy is
  // named with "(Clone)" appended. Without a parent it becomes a root of the
  // active scene at the original's world position and rotation; with one it
  // keeps the original's local values, or its world values when
  // `instantiateInWorldSpace`.
  static SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr,
                                  bool instantiateInWorldSpace = false);
  // Moves a root object, with everything below it, into the persistent
  // scene, which scene loads leave alone. A child object stays where it is
  // and a warning is logged.
  static void DontDestroyOnLoad(SceneObject& object);

  SceneObject(const SceneObject&) = delete;

  Transform* GetTransform() const { return transform_; }
  RectTransform* GetRectTransform() const;  // nullptr for a plain transform

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  int Layer() const { return layer_; }
  // Throws std::out_of_range outside 0..31.
  void SetLayer(int layer);
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  Scene* GetScene() const { return scene_; }
  bool IsBeingDestroyed() const { return destroying_; }

  // Attaches `component` and runs its creation messages when the object is
  // active. Adding a RectTransform replaces a plain Transform; adding any
  // other transform throws std::logic_error.
  Component* AddComponent(std::unique_ptr<Component> component);
  template <typename T>
  T* AddComponent();

  template <typename T>
  T* GetComponent() const;
  template <typename T>
  std::vector<T*> GetComponents() const;
  // This object first, then its parents upwards.
  template <typename T>
  T* GetComponentInParent(bool includeInactive = false) const;
  // This object first, then its descendants depth first.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // Transform first, then the others in the order they were added.
  std::vector<Component*> GetComponents() const;

 protected:
  void DestroyNow() override;

 private:
  friend class Component;
  friend class SceneGraph;
  friend class Transform;

  SceneObject(std::string name, std::unique_ptr<Transform> transform);
  void ReplaceTransform(std::unique_ptr<RectTransform> rect);

  // The searches behind the templates, with the type test as a plain function.
  Component* FindComponent(Component::Match match) const;
  std::vector<Component*> FindComponents(Component::Match match) const;
  Component* FindComponentInParent(Component::Match match, bool includeInactive) const;
  Component* FindComponentInChildren(Component::Match match, bool includeInactive) const;
  std::vector<Component*> FindComponentsInChildren(Component::Match match,
                                                   bool includeInactive) const;

  std::vector<std::unique_ptr<Component>> components_;
  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroying_ = false;
};

template <typename T>
T* SceneObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>, "T must be a component");
  return static_cast<T*>(AddComponent(std::make_unique<T>()));
}

template <typename T>
T* SceneObject::GetComponent() const {
  return Component::As<T>(FindComponent(&Component::Is<T>));
}

template <typename T>
std::vector<T*> SceneObject::GetComponents() const {
  return Component::AsAll<T>(FindComponents(&Component::Is<T>));
}

template <typename T>
T* SceneObject::GetComponentInParent(bool includeInactive) const {
  return Component::As<T>(FindComponentInParent(&Component::Is<T>, includeInactive));
}

template <typename T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  return Component::As<T>(FindComponentInChildren(&Component::Is<T>, includeInactive));
}

template <typename T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
  return Component::AsAll<T>(FindComponentsInChildren(&Component::Is<T>, includeInactive));
}

}  // namespace engine
