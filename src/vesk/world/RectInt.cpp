/*
 * Stores a rectangle as a corner and a size, and answers overlap and containment questions.
 */
#include "vesk/world/RectInt.h"

#include <cstdint>

namespace vesk {
namespace {

// Sums in 64 bits so extreme rectangles compare without overflow.
std::int64_t End(int start, int length) {
  return static_cast<std::int64_t>(start) + static_cast<std::int64_t>(length);
}

}  // namespace

RectInt::RectInt(int x, int y, int width, int height) : X(x), Y(y), Width(width), Height(height) {}

int RectInt::Right() const { return static_cast<int>(End(X, Width)); }

int RectInt::Bottom() const { return static_cast<int>(End(Y, Height)); }

bool RectInt::IntersectsWith(const RectInt& rect) const {
  // Strict comparisons make touching rectangles intersect: one ending at 8 meets another starting
  // at 8, but not one starting at 9.
  if (End(rect.X, rect.Width) < X || End(X, Width) < rect.X) {
    return false;
  }
  return End(rect.Y, rect.Height) >= Y && End(Y, Height) >= rect.Y;
}

bool RectInt::Contains(const Vector2Int& pos) const { return Contains(pos.x, pos.y); }

bool RectInt::Contains(int x, int y) const {
  // Both ends are included, so X 3 with width 5 accepts x from 3 to 8.
  return X <= x && x <= End(X, Width) && Y <= y && y <= End(Y, Height);
}

}  // namespace vesk
