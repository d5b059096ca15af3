/*
 * Pairs a vector, which holds the insertion order, with a hash set, which answers membership; Add,
 * Remove and Clear must change both together.
 */
#include "vesk/world/OrderedPointSet.h"

#include <algorithm>

namespace vesk {

bool OrderedPointSet::Add(const Vector2Int& point) {
  if (!members_.insert(point).second) {
    return false;
  }
  order_.push_back(point);
  return true;
}

bool OrderedPointSet::Remove(const Vector2Int& point) {
  if (members_.erase(point) == 0) {
    return false;
  }
  // The find can't miss, since both containers hold the same points. Erasing shifts the later
  // points, so removal takes linear time but keeps their order.
  order_.erase(std::find(order_.begin(), order_.end(), point));
  return true;
}

bool OrderedPointSet::Contains(const Vector2Int& point) const { return members_.contains(point); }

void OrderedPointSet::Clear() {
  order_.clear();
  members_.clear();
}

int OrderedPointSet::Count() const { return static_cast<int>(order_.size()); }

const std::vector<Vector2Int>& OrderedPointSet::Items() const { return order_; }

}  // namespace vesk
