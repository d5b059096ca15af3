/*
 * Comparison, hash, text form and float conversion of the integer grid point.
 */
#include "vesk/world/Vector2Int.h"

#include <cstdint>

namespace vesk {
namespace {

// Multiplies as unsigned because signed overflow is undefined; the product wraps modulo 2^32.
int WrapMul(int a, int b) {
  return static_cast<int>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

}  // namespace

bool Vector2Int::Equals(const Vector2Int& other) const { return x == other.x && y == other.y; }

// The point (1, 2) gives 2 ^ 397 = 399.
int Vector2Int::GetHashCode() const { return y ^ WrapMul(x, 397); }

std::string Vector2Int::ToString() const {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

engine::Vector2 Vector2Int::ToVector2() const {
  return {static_cast<float>(x), static_cast<float>(y)};
}

}  // namespace vesk
