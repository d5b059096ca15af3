#pragma once

#include "engine/core/Math.h"

namespace engine {

// A point in homogeneous coordinates, or any four floats.
struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  bool operator==(const Vector4&) const = default;
};

}  // namespace engine
