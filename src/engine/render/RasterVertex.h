#pragma once

#include "engine/core/Math.h"
#include "engine/core/Vector4.h"

namespace engine {

// A vertex ready for the rasteriser: its clip-space position (x, y and z in
// −w..w are inside the view), texture coordinate and colour.
struct RasterVertex {
  Vector4 position;
  Vector2 uv;
  Color color{1, 1, 1, 1};
};

}  // namespace engine
