#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"

namespace vesk {

class VeskTouchInput;

// Every live touch listener, in registration order, so the scripts can ask
// whether another listener claims a point. Main thread only.
class VeskTouchInputManager {
 public:
  // Appends `input` unless it is registered already; nullptr is ignored.
  static void RegisterTouchInput(VeskTouchInput* input);
  static void UnregisterTouchInput(VeskTouchInput* input);
  // True when a listener other than `target` contains `pos` in its area;
  // false for no target.
  static bool CheckPosition(const VeskTouchInput* target, engine::Vector2 pos);

  static const std::vector<engine::Ref<VeskTouchInput>>& list();
  // Forgets every listener, so a test or a restarted host starts over.
  static void Reset();
};

}  // namespace vesk
