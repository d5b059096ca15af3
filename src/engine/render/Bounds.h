/*
 * Stores a box as centre and half size, and turns it into corners and back to grow it.
 */
#pragma once

#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

// An axis-aligned box: its centre and half its size.
struct Bounds {
  Vector3 center;
  Vector3 extents;
  bool operator==(const Bounds&) const = default;

  Vector3 Min() const { return center - extents; }
  Vector3 Max() const { return center + extents; }
  Vector3 Size() const { return extents * 2; }

  static Bounds FromMinMax(Vector3 min, Vector3 max) {
    return {(min + max) * 0.5f, (max - min) * 0.5f};
  }
  // A point inside changes nothing; on an axis from 0 to 4, a point at 6 gives centre 3 and extent
  // 3.
  void Encapsulate(Vector3 point) {
    const Vector3 low = Min();
    const Vector3 high = Max();
    *this = FromMinMax(
        {std::min(low.x, point.x), std::min(low.y, point.y), std::min(low.z, point.z)},
        {std::max(high.x, point.x), std::max(high.y, point.y), std::max(high.z, point.z)});
  }
};

}  // namespace engine
