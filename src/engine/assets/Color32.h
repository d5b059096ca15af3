#pragma once

#include <cmath>
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

// A colour of 8 bits a channel, as textures and images store them.
struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Color32&) const = default;

  // Channels clamped to 0..1 and rounded to the nearest step.
  static Color32 From(Color color) {
    auto channel = [](float value) -> std::uint8_t {
      if (!(value > 0)) return 0;  // NaN too
      if (value >= 1) return 255;
      return static_cast<std::uint8_t>(std::lround(value * 255.0f));
    };
    return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
  }
  Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

}  // namespace engine
