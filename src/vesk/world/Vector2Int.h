#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace vesk {

// An integer grid point. Where scripts can receive "no point", the C++ side
// uses std::optional<Vector2Int>.
class Vector2Int {
 public:
  Vector2Int() = default;
  Vector2Int(int x, int y) : x(x), y(y) {}

  bool Equals(const Vector2Int& other) const;
  // y XOR (x * 397) in wrapping 32-bit arithmetic; hashed containers rely on it.
  int GetHashCode() const;
  std::string ToString() const;
  engine::Vector2 ToVector2() const;

  bool operator==(const Vector2Int& other) const = default;
  // Inline: every neighbour scan of the generators adds points. Wrapping, like
  // the scripts' 32-bit integers.
  Vector2Int operator+(const Vector2Int& other) const {
    return {Wrap(static_cast<unsigned>(x) + static_cast<unsigned>(other.x)),
            Wrap(static_cast<unsigned>(y) + static_cast<unsigned>(other.y))};
  }
  Vector2Int operator-(const Vector2Int& other) const {
    return {Wrap(static_cast<unsigned>(x) - static_cast<unsigned>(other.x)),
            Wrap(static_cast<unsigned>(y) - static_cast<unsigned>(other.y))};
  }
  Vector2Int operator*(int factor) const {
    return {Wrap(static_cast<unsigned>(x) * static_cast<unsigned>(factor)),
            Wrap(static_cast<unsigned>(y) * static_cast<unsigned>(factor))};
  }

  int x = 0;
  int y = 0;

 private:
  static int Wrap(unsigned value) { return static_cast<int>(value); }
};

}  // namespace vesk

template <>
struct std::hash<vesk::Vector2Int> {
  std::size_t operator()(const vesk::Vector2Int& point) const noexcept {
    return static_cast<std::size_t>(static_cast<unsigned>(point.GetHashCode()));
  }
};
