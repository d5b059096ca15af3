#pragma once

#include "engine/core/Math.h"

namespace engine {

// A vertex of UI geometry, in its graphic's rect transform space.
struct UIVertex {
  Vector3 position;
  Color color{1, 1, 1, 1};
  Vector2 uv;
};

}  // namespace engine
