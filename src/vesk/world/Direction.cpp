/*
 * Defines the neighbour offset tables and a test of whether a set of directions is one unbroken
 * arc. The test works on positions in ALL, so it depends on that table being a ring.
 */
#include "vesk/world/Direction.h"

#include <algorithm>
#include <vector>

namespace vesk {
namespace {

// Gives -1 for a direction that is not in the ring.
int IndexInAll(const Vector2Int& direction) {
  const auto found = std::find(Direction::ALL.begin(), Direction::ALL.end(), direction);
  return found == Direction::ALL.end() ? -1 : static_cast<int>(found - Direction::ALL.begin());
}

}  // namespace

const std::array<Vector2Int, 4> Direction::CARDINAL = {Vector2Int(-1, 0), Vector2Int(0, -1),
                                                       Vector2Int(1, 0), Vector2Int(0, 1)};

const std::array<Vector2Int, 8> Direction::ALL = {
    Vector2Int(0, -1), Vector2Int(1, -1), Vector2Int(1, 0),  Vector2Int(1, 1),
    Vector2Int(0, 1),  Vector2Int(-1, 1), Vector2Int(-1, 0), Vector2Int(-1, -1)};

const std::array<Vector2Int, 4> Direction::INTERCARDINAL = {Vector2Int(-1, 1), Vector2Int(1, -1),
                                                            Vector2Int(-1, -1), Vector2Int(1, 1)};

bool Direction::ByPass(std::span<const Vector2Int> directions) {
  if (directions.size() < 2) {
    return false;
  }
  // An index that does not follow its predecessor is moved one ring back, so
  // an arc passing the end of ALL stays consecutive.
  std::vector<int> indices;
  indices.reserve(directions.size());
  // Positions 0, 1, 7 become 0, 1, -1 and sort to -1, 0, 1: one arc across the end. Positions 0
  // and 4 become 0 and -4, which leaves a gap, so the answer is false.
  for (const Vector2Int& direction : directions) {
    int index = IndexInAll(direction);
    if (!indices.empty() && index != indices.back() + 1) {
      index -= static_cast<int>(ALL.size());
    }
    indices.push_back(index);
  }
  std::sort(indices.begin(), indices.end());
  for (std::size_t k = 1; k < indices.size(); ++k) {
    if (indices[k] != indices[k - 1] + 1) {
      return false;
    }
  }
  return true;
}

}  // namespace vesk
