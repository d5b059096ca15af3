#pragma once

#include "vesk/world/Vector2Int.h"

namespace vesk {

// An integer rectangle. Right and Bottom are one past the last covered
// column and row; the tests below treat them as inside (touching counts).
class RectInt {
 public:
  RectInt() = default;
  RectInt(int x, int y, int width, int height);

  int Right() const;
  int Bottom() const;

  bool IntersectsWith(const RectInt& rect) const;
  bool Contains(const Vector2Int& pos) const;
  bool Contains(int x, int y) const;

  bool operator==(const RectInt& other) const = default;

  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
};

}  // namespace vesk
