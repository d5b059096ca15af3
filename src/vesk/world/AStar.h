#pragma once

#include <optional>
#include <string>
#include <vector>

#include "vesk/world/AStarGrid.h"
#include "vesk/world/AStarRules.h"
#include "vesk/world/Node.h"

namespace vesk {

// Four-neighbour A* with Manhattan estimates over an AStarGrid.
class AStar {
 public:
  static constexpr int kTerrainChangeCost = AStarRules::kTerrainChangeCost;

  // The nodes after `start` up to and including `target`; empty when start is
  // the target; null when there is no path. Both nodes must belong to `grid`.
  static std::optional<std::vector<Node*>> FindPath(Node* start, Node* target, AStarGrid& grid,
                                                    bool isCanMoveLastPoint);

  static int Estimate(const Node& from, const Node& to, const AStarGrid& grid);
  static bool IsStepAllowed(const Node& from, const Node& to, const AStarGrid& grid,
                            bool isCanMoveLastPoint);

 private:
  static bool PassesPolygonTest(const std::vector<std::string>& route, const AStarGrid& grid);
  static std::optional<std::vector<Node*>> Search(Node& start, Node& target, AStarGrid& grid,
                                                  bool isCanMoveLastPoint);
  // The search under every rule: sea, boat, fixed step costs, blocked cells
  // that may be crossed, and costs that wrap.
  static std::optional<std::vector<Node*>> SearchWith(Node& start, Node& target, AStarGrid& grid,
                                                      const AStarRules& rules);
  // Follows the parents from `target` back to `start`, which is left out.
  static std::vector<Node*> PathTo(const Node& start, Node& target);
};

}  // namespace vesk
