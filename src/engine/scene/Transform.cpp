/*
 * Converts between local and world space by recursing through the parents, and edits the hierarchy
 * those conversions walk. Setters of world values translate into the parent's space and store
 * local ones. Changes of parent or order go through Detach and AttachTo, which keep the parent
 * pointer and the parent's child list in step and give the affected trees new versions, so that
 * cached matrices are recomputed.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <stdexcept>

#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneGraph.h"
#include "engine/scene/SceneObject.h"

namespace engine {

Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

void Transform::SetLocalEulerAngles(Vector3 degrees) {
  SetLocalRotation(Quaternion::Euler(degrees.x, degrees.y, degrees.z));
}

Vector3 Transform::Position() const {
  return parent_ ? parent_->TransformPoint(LocalPosition()) : LocalPosition();
}

void Transform::SetPosition(Vector3 position) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(position) : position);
}

Quaternion Transform::Rotation() const {
  return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quaternion rotation) {
  SetLocalRotation(parent_ ? parent_->Rotation().Inverse() * rotation : rotation);
}

Vector3 Transform::LossyScale() const {
  return parent_ ? Scale(parent_->LossyScale(), localScale_) : localScale_;
}

Vector3 Transform::TransformPoint(Vector3 localPoint) const {
  // Scale, then rotation, then offset: without rotation, point (1,0,0) at scale 2 and position
  // (10,0,0) lands at (12,0,0). LocalPosition() is virtual, so a subclass's position counts here.
  Vector3 inParent = LocalPosition() + localRotation_ * Scale(localScale_, localPoint);
  return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

const Matrix4x4& Transform::LocalToWorldMatrix() const {
  const std::uint64_t version = TreeVersion();
  const std::uint64_t screenSize = Screen::SizeChanges();
  // Version 0 is never handed out, so the first call always computes. The screen size is compared
  // as well because a change of it does not by itself renew the tree version.
  if (world_.version != version || world_.screenSize != screenSize) {
    const Matrix4x4 local = Matrix4x4::TRS(LocalPosition(), localRotation_, localScale_);
    // The parent's call fills its own cache, so siblings read later reuse that matrix.
    world_.matrix = parent_ ? parent_->LocalToWorldMatrix() * local : local;
    world_.version = version;
    world_.screenSize = screenSize;
  }
  return world_.matrix;
}

Vector3 Transform::InverseTransformPoint(Vector3 worldPoint) const {
  Vector3 inParent = parent_ ? parent_->InverseTransformPoint(worldPoint) : worldPoint;
  // Undoes TransformPoint's steps in reverse order, after the parents have undone theirs.
  return InverseScale(localRotation_.Inverse() * (inParent - LocalPosition()), localScale_);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // Without this the parent chain could become a loop, and the walks in Root and IsChildOf would
  // not end.
  if (parent != nullptr && parent->IsChildOf(this)) {
    throw std::invalid_argument("Cannot make the transform of '" + Name() +
                                "' a child of itself or of one of its children.");
  }
  // Both checks come before the first change, so a throw leaves the hierarchy as it was.
  SceneObject& object = *GetSceneObject();
  if (object.IsBeingDestroyed() ||
      (parent != nullptr && parent->GetSceneObject()->IsBeingDestroyed())) {
    throw std::logic_error("Cannot change the parent of '" + Name() +
                           "' while it or the new parent is being destroyed.");
  }
  SceneGraph::Scope scope;
  // World values must be read before Detach, while the old parents still count.
  Vector3 position = Position();
  Quaternion rotation = Rotation();
  Vector3 scale = LossyScale();
  Scene* scene = object.GetScene();
  Detach();
  if (parent != nullptr) {
    AttachTo(parent, parent->ChildCount());
    scene = parent->GetSceneObject()->GetScene();
  } else {
    scene->AddRoot(&object);
    // Changes are counted on the root, so this transform's own counter stood unused while it was a
    // child.
    MarkMoved();  // a tree of its own now
  }
  SceneGraph::SetScene(object, scene);
  if (worldPositionStays) {
    SetPosition(position);
    SetRotation(rotation);
    // Under a parent of world scale 2, a world scale of 4 is stored as local scale 2.
    SetLocalScale(parent_ ? InverseScale(scale, parent_->LossyScale()) : scale);
  }
  SceneGraph::RefreshActivation(object);
}

Transform* Transform::Root() const {
  const Transform* root = this;
  while (root->parent_) root = root->parent_;
  return const_cast<Transform*>(root);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == ancestor) return true;
  }
  return false;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) throw std::out_of_range("Transform child out of bounds");
  return children_[static_cast<size_t>(index)];
}

int Transform::SiblingIndex() const {
  if (parent_) {
    auto found = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    // The search relies on a set parent_ meaning that the parent lists this child.
    return static_cast<int>(found - parent_->children_.begin());
  }
  const Scene* scene = GetSceneObject()->GetScene();
  return scene ? scene->RootIndex(GetSceneObject()) : 0;
}

void Transform::SetSiblingIndex(int index) {
  SceneObject* object = GetSceneObject();
  if (parent_) {
    Transform* parent = parent_;
    Detach();
    // Clamped after Detach, when the count no longer includes this child: of three children two
    // remain, so an index of 3 becomes 2, the last place.
    AttachTo(parent, std::clamp(index, 0, parent->ChildCount()));
  } else if (Scene* scene = object->GetScene()) {
    scene->RemoveRoot(object);
    scene->AddRoot(object, std::clamp(index, 0, scene->RootCount()));
  }
}

void Transform::SetAsLastSibling() {
  SetSiblingIndex(parent_ ? parent_->ChildCount() : GetSceneObject()->GetScene()->RootCount());
}

Transform* Transform::Find(std::string_view path) const {
  if (path.empty()) return nullptr;
  const Transform* current = this;
  while (current != nullptr) {
    auto slash = path.find('/');
    // Without a slash, substr takes the whole rest. Only the first child of a given name is
    // followed, so a same-named sibling further on is not tried.
    current = current->ChildNamed(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(current);
}

std::string Transform::HierarchyPath() const {
  return parent_ ? parent_->HierarchyPath() + "/" + Name() : Name();
}

void Transform::CheckDestroyable() const {
  throw std::logic_error("Cannot destroy the Transform of '" + Name() +
                         "': destroy the scene object instead.");
}

Transform* Transform::ChildNamed(std::string_view name) const {
  for (Transform* child : children_) {
    if (child->Name() == name) return child;
  }
  return nullptr;
}

void Transform::Detach() {
  // Must run while parent_ is still set, or Root() would stop at this transform and the old tree
  // would keep its version.
  MarkMoved();  // the tree it leaves
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_ = nullptr;
  } else if (Scene* scene = GetSceneObject()->GetScene()) {
    scene->RemoveRoot(GetSceneObject());
  }
}

void Transform::AttachTo(Transform* parent, int index) {
  parent_ = parent;
  // The index must lie between 0 and the child count; callers clamp it or pass the count to
  // append.
  parent->children_.insert(parent->children_.begin() + index, this);
  MarkMoved();  // the tree it joins
}

}  // namespace engine
