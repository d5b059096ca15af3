#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/Forward.h"
#include "engine/scene/Object.h"

namespace engine {

// Something attached to a scene object. A component belongs to exactly one
// scene object for its whole life; its name is the scene object's name.
//
// Instantiate copies components with Clone(). Types registered with the
// ComponentRegistry are copied with their copy constructor, so a component's
// own fields copy as plain members; the base classes reset identity and
// attachment in their copy constructors. Override Clone() only for types that
// are not registered, and OnCloned() to point references into the copied
// hierarchy at the copies.
class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);

  const std::string& Name() const override;
  void SetName(std::string name) override;

  SceneObject* GetSceneObject() const { return sceneObject_; }
  bool IsBeingDestroyed() const { return destroying_; }
  Transform* GetTransform() const;

  // The same searches as the scene object's, started from this component's
  // object; nullptr while the component is not attached.
  template <typename T>
  T* GetComponent() const {
    return As<T>(FindOnObject(&Is<T>));
  }
  template <typename T>
  T* GetComponentInParent(bool includeInactive = false) const {
    return As<T>(FindInParent(&Is<T>, includeInactive));
  }
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return As<T>(FindInChildren(&Is<T>, includeInactive));
  }

  virtual std::unique_ptr<Component> Clone() const;
  // Called on every copy once the whole hierarchy is copied.
  virtual void OnCloned(const CloneMap& map);

 protected:
  void DestroyNow() override;

 private:
  friend class SceneGraph;
  friend class SceneObject;

  // The searches take the type test as a plain function, so they live in the
  // sources and neither this header nor SceneObject.h needs the other's
  // templates.
  using Match = bool (*)(const Component&);
  template <typename T>
  static bool Is(const Component& component) {
    return dynamic_cast<const T*>(&component) != nullptr;
  }
  template <typename T>
  static T* As(Component* component) {
    if constexpr (std::is_base_of_v<Component, T>) {
      return static_cast<T*>(component);
    } else {
      return dynamic_cast<T*>(component);
    }
  }
  template <typename T>
  static std::vector<T*> AsAll(const std::vector<Component*>& components) {
    std::vector<T*> matches;
    matches.reserve(components.size());
    for (Component* component : components) matches.push_back(As<T>(component));
    return matches;
  }

  Component* FindOnObject(Match match) const;
  Component* FindInParent(Match match, bool includeInactive) const;
  Component* FindInChildren(Match match, bool includeInactive) const;

  SceneObject* sceneObject_ = nullptr;
  bool destroying_ = false;
};

}  // namespace engine
