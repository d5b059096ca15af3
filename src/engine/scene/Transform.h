#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/TransformVersion.h"

namespace engine {

// Position, rotation and scale of a scene object relative to its parent, and
// its place in the hierarchy: the parent and the ordered children.
// World values are computed through the parents on every call.
class Transform : public Component {
 public:
  Transform() = default;
  // Copies the local values only: the copy has no parent and no children.
  Transform(const Transform& other);

  virtual Vector3 LocalPosition() const { return localPosition_; }
  virtual void SetLocalPosition(Vector3 position) {
    TransformVersion::Set(localPosition_, position);
  }
  Quaternion LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion rotation) { TransformVersion::Set(localRotation_, rotation); }
  Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 degrees);
  Vector3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vector3 scale) { TransformVersion::Set(localScale_, scale); }

  Vector3 Position() const;
  void SetPosition(Vector3 position);
  Quaternion Rotation() const;
  void SetRotation(Quaternion rotation);
  // The world scale, ignoring the skew that rotated non-uniform parents cause.
  Vector3 LossyScale() const;
  Vector3 TransformPoint(Vector3 localPoint) const;
  Vector3 InverseTransformPoint(Vector3 worldPoint) const;

  Transform* Parent() const { return parent_; }
  // Null makes the object a root of its scene. With `worldPositionStays` the
  // world position, rotation and scale are kept, else the local values.
  // Throws std::invalid_argument when `parent` is this transform or below it.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* Root() const;
  // True for this transform itself and for every transform below `ancestor`.
  bool IsChildOf(const Transform* ancestor) const;

  int ChildCount() const { return static_cast<int>(children_.size()); }
  // Throws std::out_of_range "Transform child out of bounds".
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& Children() const { return children_; }
  // Place among the parent's children, or among the scene's roots.
  int SiblingIndex() const;
  void SetSiblingIndex(int index);  // clamped to the valid range
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

  // The descendant at a relative path of child names ("a/b"), inactive ones
  // included; nullptr when there is none.
  Transform* Find(std::string_view path) const;
  // The names from the root down, joined by "/" ("Canvas/Panel/Button").
  std::string HierarchyPath() const;

 protected:
  void CheckDestroyable() const override;

 private:
  friend class SceneGraph;
  friend class SceneObject;

  Transform* ChildNamed(std::string_view name) const;
  void Detach();
  void AttachTo(Transform* parent, int index);

  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace engine
