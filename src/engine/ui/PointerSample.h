#pragma once

#include "engine/core/Math.h"

namespace engine {

// One thing a pointer did: a touch or mouse in screen pixels from the
// lower-left corner.
struct PointerSample {
  enum class Phase {
    Down,    // contact starts
    Move,    // moves, pressed or hovering
    Up,      // contact ends; a touch also leaves
    Cancel,  // contact lost without a click or drop
    Scroll,  // scrollDelta turns at the position
    Submit,  // the selected object is submitted
  };
  int pointerId = 0;
  Phase phase = Phase::Move;
  Vector2 position;
  Vector2 scrollDelta;
};

}  // namespace engine
