#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace vesk {

// The part of the screen a touch listener answers in. Points are screen
// pixels with the origin at the lower-left corner.
enum class ScreenArea : std::int32_t {
  FullScreen = 0,
  Left = 1,
  Right = 2,
  Top = 3,
  Bottom = 4,
  TopLeft = 5,
  TopRight = 6,
  BottomLeft = 7,
  BottomRight = 8,
};

// Whether `point` lies in `area` of a `width` x `height` screen. The half
// lines belong to neither half; a value outside the enumeration holds no
// point.
bool ScreenAreaContains(ScreenArea area, engine::Vector2 point, float width, float height);

}  // namespace vesk
