#pragma once

#include "engine/core/Math.h"

namespace engine {

// The tints of a control's graphic by state, times the multiplier, faded
// into over the fade duration (seconds of unscaled time).
struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
};

}  // namespace engine
