#pragma once

#include <unordered_set>
#include <vector>

#include "vesk/world/Vector2Int.h"

namespace vesk {

// A set of points that enumerates in insertion order, so that picking "the
// n-th slot" is reproducible for a given seed.
class OrderedPointSet {
 public:
  bool Add(const Vector2Int& point);
  bool Remove(const Vector2Int& point);
  bool Contains(const Vector2Int& point) const;
  void Clear();
  int Count() const;
  const std::vector<Vector2Int>& Items() const;

 private:
  std::vector<Vector2Int> order_;
  std::unordered_set<Vector2Int> members_;
};

}  // namespace vesk
