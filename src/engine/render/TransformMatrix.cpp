/*
 * Forwards to the transform, which supplies the matrix used for drawing.
 */
#include "engine/render/TransformMatrix.h"

#include "engine/scene/Transform.h"

namespace engine {

Matrix4x4 TransformMatrix::LocalToWorld(const Transform& transform) {
  return transform.LocalToWorldMatrix();
}

}  // namespace engine
