#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

class CloneMap;
class SceneObject;
class Transform;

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

  template <typename T>
  T* GetComponent() const;
  template <typename T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  virtual std::unique_ptr<Component> Clone() const;
  // Called on every copy once the whole hierarchy is copied.
  virtual void OnCloned(const CloneMap& map);

 protected:
  void DestroyNow() override;

 private:
  friend class SceneGraph;
  friend class SceneObject;
  SceneObject* sceneObject_ = nullptr;
  bool destroying_ = false;
};

}  // namespace engine

// The member templates need the complete SceneObject; it defines them.
#include "engine/scene/SceneObject.h"
