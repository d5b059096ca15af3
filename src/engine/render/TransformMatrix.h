#pragma once

#include "engine/core/Matrix4x4.h"
#include "engine/scene/Forward.h"

namespace engine {

// The full local-to-world matrix of a transform, through all its parents
// (scale, skew and all), for drawing; kept by the transform until its tree
// changes.
class TransformMatrix {
 public:
  static Matrix4x4 LocalToWorld(const Transform& transform);
};

}  // namespace engine
