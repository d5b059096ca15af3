#pragma once

#include <algorithm>

namespace engine {

// A rectangle of whole pixels: columns x .. x + width − 1, rows y .. y + height − 1.
struct IntRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const IntRect&) const = default;

  bool Empty() const { return width <= 0 || height <= 0; }
  int Right() const { return x + width; }
  int Top() const { return y + height; }
  IntRect Intersect(const IntRect& other) const {
    const int left = std::max(x, other.x);
    const int bottom = std::max(y, other.y);
    const int right = std::min(Right(), other.Right());
    const int top = std::min(Top(), other.Top());
    return {left, bottom, std::max(0, right - left), std::max(0, top - bottom)};
  }
};

}  // namespace engine
