#pragma once

#include <span>
#include <stdexcept>
#include <vector>

namespace vesk {

// Draws from the engine's one global generator; no state of its own.
class RandomX {
 public:
  // min <= r < max; min when max == min.
  static int Next(int min, int max);
  static int Next(int max);
  // min <= r <= max.
  static float Next(float min, float max);
  static float Next(float max);

  template <typename T>
  static const T& Next(std::span<const T> values) {
    const int index = Next(0, static_cast<int>(values.size()));
    if (static_cast<std::size_t>(index) >= values.size()) {
      throw std::out_of_range("Index was out of range: cannot pick from an empty list");
    }
    return values[static_cast<std::size_t>(index)];
  }

  template <typename T>
  static const T& Next(const std::vector<T>& values) {
    return Next(std::span<const T>(values));
  }
};

}  // namespace vesk
