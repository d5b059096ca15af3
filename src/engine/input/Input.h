#pragma once

#include <vector>

#include "engine/input/InputQueue.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

// This frame's touches and keys, made at the start of each frame from what
// the input sources queued. Gesture code, the UI's pointer events and the
// scripts all read the same touches. Main thread only, except Queue().
class Input {
 public:
  static int TouchCount();
  // Throws std::out_of_range for an index outside 0 .. TouchCount() - 1.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& Touches();
  static bool TouchSupported() { return true; }
  static bool MultiTouchEnabled() { return true; }

  // Held this frame; went down this frame; went up this frame.
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // Whether any key went down this frame.
  static bool AnyKeyDown();

  // Where sources put raw events for the next frame.
  static InputQueue& Queue();
  // Makes the next frame's touches and keys from the queue. InputSystem
  // calls it at the start of every frame.
  static void Update();
  static void Reset();
};

}  // namespace engine
