#pragma once

#include "engine/core/Math.h"
#include "engine/input/TouchPhase.h"

namespace engine {

// One finger in one frame. Positions are screen pixels with the origin at the
// lower-left corner; the delta is the movement since the last frame.
struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vector2 position;
  Vector2 deltaPosition;
  // 1 for a single tap, 2 for the second tap of a double tap, and so on.
  int tapCount = 1;
  bool operator==(const Touch&) const = default;
};

}  // namespace engine
