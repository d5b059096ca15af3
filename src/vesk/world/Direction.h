#pragma once

#include <array>
#include <span>

#include "vesk/world/Vector2Int.h"

namespace vesk {

// The neighbour tables. Their order is part of every neighbour scan's result.
class Direction {
 public:
  static const std::array<Vector2Int, 4> CARDINAL;
  // A ring: each entry is adjacent to the next, the last to the first.
  static const std::array<Vector2Int, 8> ALL;
  static const std::array<Vector2Int, 4> INTERCARDINAL;

  // Whether the directions (collected in ALL order) form one unbroken arc, so
  // that filling the cell does not cut its open neighbours apart.
  static bool ByPass(std::span<const Vector2Int> directions);
};

}  // namespace vesk
