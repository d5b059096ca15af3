#pragma once

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace engine {

// One raw event from an input source, before the frame folds it into
// touches and key states.
struct InputEvent {
  enum class Kind { TouchDown, TouchMove, TouchUp, TouchCancel, KeyDown, KeyUp };

  Kind kind = Kind::TouchDown;
  int fingerId = 0;               // touch events
  Vector2 position;               // touch events: screen pixels, origin lower left
  KeyCode key = KeyCode::Escape;  // key events
  bool operator==(const InputEvent&) const = default;
};

}  // namespace engine
