#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Matrix4x4.h"
#include "engine/scene/Component.h"
#include "engine/scene/TransformVersion.h"

namespace engine {

class RectTransform;

// Position, rotation and scale of a scene object relative to its parent, and
// its place in the hierarchy: the parent and the ordered children.
// World values are computed through the parents on every call, except the
// local-to-world matrix, which is kept until something in the tree changes.
class Transform : public Component {
 public:
  Transform() = default;
  // Copies the local values only: the copy has no parent and no children.
  Transform(const Transform& other);

  virtual Vector3 LocalPosition() const { return localPosition_; }
  virtual void SetLocalPosition(Vector3 position) { Store(localPosition_, position); }
  Quaternion LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion rotation) { Store(localRotation_, rotation); }
  Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 degrees);
  Vector3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vector3 scale) { Store(localScale_, scale); }

  Vector3 Position() const;
  void SetPosition(Vector3 position);
  Quaternion Rotation() const;
  void SetRotation(Quaternion rotation);
  // The world scale, ignoring the skew that rotated non-uniform parents cause.
  Vector3 LossyScale() const;
  Vector3 TransformPoint(Vector3 localPoint) const;
  // Local space to world space through every parent (scale, skew and all).
  const Matrix4x4& LocalToWorldMatrix() const;
  Vector3 InverseTransformPoint(Vector3 worldPoint) const;

  Transform* Parent() const { return parent_; }
  // This transform as a rect transform, or nullptr: cheaper than a cast on
  // the paths that walk up the hierarchy for every graphic.
  virtual RectTransform* AsRectTransform() { return nullptr; }
  virtual const RectTransform* AsRectTransform() const { return nullptr; }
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

  // Changes whenever anything in this transform's tree moves, turns, scales,
  // is resized or changes parent (setters count only real changes), and when
  // this transform joins another tree; caches of positions derived from the
  // tree keep it and recompute when it differs.
  std::uint64_t TreeVersion() const { return Root()->treeVersion_; }
  // Counts a change of the tree that the transforms' setters do not see.
  void MarkMoved() { Root()->treeVersion_ = TransformVersion::Next(); }

 protected:
  void CheckDestroyable() const override;
  template <typename T>
  void Store(T& field, const T& value) {
    if (field == value) return;
    field = value;
    MarkMoved();
  }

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
  std::uint64_t treeVersion_ = TransformVersion::Next();
  // The matrix as of a tree version and screen size (a layout root's size
  // follows the screen).
  struct WorldCache {
    std::uint64_t version = 0;
    std::uint64_t screenSize = 0;
    Matrix4x4 matrix;
  };
  mutable WorldCache world_;
};

}  // namespace engine
