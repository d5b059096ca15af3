#pragma once

#include "engine/core/Matrix4x4.h"
#include "engine/scene/Forward.h"

namespace engine {

// The full local-to-world matrix of a transform, through all its parents
// (scale, skew and all), for drawing.
class TransformMatrix {
 public:
  static Matrix4x4 LocalToWorld(const Transform& transform);
};

}  // namespace engine
