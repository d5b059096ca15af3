#include "engine/render/TransformMatrix.h"

#include "engine/scene/Transform.h"

namespace engine {

Matrix4x4 TransformMatrix::LocalToWorld(const Transform& transform) {
  Matrix4x4 matrix =
      Matrix4x4::TRS(transform.LocalPosition(), transform.LocalRotation(), transform.LocalScale());
  for (const Transform* parent = transform.Parent(); parent != nullptr; parent = parent->Parent()) {
    matrix =
        Matrix4x4::TRS(parent->LocalPosition(), parent->LocalRotation(), parent->LocalScale()) *
        matrix;
  }
  return matrix;
}

}  // namespace engine
