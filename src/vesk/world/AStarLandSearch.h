#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "vesk/world/AStarGrid.h"
#include "vesk/world/Node.h"

namespace vesk {

// The search most maps see: no sea, no recorded step costs, only walkable
// cells entered, and costs too small to wrap. Then every step onto land costs
// 1 and changes the Manhattan estimate by exactly 1 (only a blocked start
// differs: its first steps cost the terrain change), which AStarLandQueue
// turns into constant-time open-set operations. Results, costs and parents
// are those of the general search.
class AStarLandSearch {
 public:
  static bool Applies(const Node& start, const AStarGrid& grid, bool isCanMoveLastPoint);
  // `target` is walkable.
  static std::optional<std::vector<Node*>> Run(Node& start, Node& target, AStarGrid& grid);

 private:
  // Follows the parents from `target` back to `start`, which is left out;
  // the path has `length` nodes.
  static std::vector<Node*> PathTo(const Node& start, Node& target, std::size_t length);
};

}  // namespace vesk
