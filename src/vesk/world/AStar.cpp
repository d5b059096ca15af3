/*
 * Finds paths over the grid's nodes, in one search or in two joined at the boat. FindPath checks
 * the nodes and the polygon route, then Search hands each leg to AStarLandSearch where that
 * applies and to SearchWith otherwise. SearchWith keeps costs and parent links in the grid's own
 * nodes and its open set in the grid's scratch space, so two searches must not run on one grid at
 * once, and PathTo has to read the parents before another search overwrites them.
 */
#include "vesk/world/AStar.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "vesk/world/AStarLandSearch.h"
#include "vesk/world/AStarOpenSet.h"

namespace vesk {
namespace {

// Costs add like the scripts' 32-bit integers: wrapping, never undefined.
int WrapAdd(int a, int b) {
  return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

void RequireNode(const Node* node, const AStarGrid& grid, const char* role) {
  if (!node) {
    throw std::invalid_argument(std::string("FindPath ") + role + " node is null");
  }
  if (!grid.Owns(node)) {
    throw std::invalid_argument(std::string("FindPath ") + role +
                                " node is not a node of this grid");
  }
}

}  // namespace

int AStar::Estimate(const Node& from, const Node& to, const AStarGrid& grid) {
  return AStarRules(grid, false, to).TargetEstimate(from);
}

bool AStar::IsStepAllowed(const Node& from, const Node& to, const AStarGrid& grid,
                          bool isCanMoveLastPoint) {
  return AStarRules(grid, isCanMoveLastPoint, to).IsStepAllowed(from.Meta(), to);
}

// The route must not be empty, because its first polygon is skipped. Only the first sea polygon
// after it counts: for A, B, C with B at sea, the boat must be visible and stand in B.
bool AStar::PassesPolygonTest(const std::vector<std::string>& route, const AStarGrid& grid) {
  const auto firstSea = std::find_if(
      route.begin() + 1, route.end(),
      [&grid](const std::string& id) { return grid.PolygonTypeOf(id) == MetaType::Sea; });
  if (firstSea == route.end()) {
    return true;
  }
  return grid.IsBoatVisible() && *firstSea == grid.PolygonIdOf(grid.BoatX(), grid.BoatY());
}

std::optional<std::vector<Node*>> AStar::FindPath(Node* start, Node* target, AStarGrid& grid,
                                                  bool isCanMoveLastPoint) {
  RequireNode(start, grid, "start");
  RequireNode(target, grid, "target");
  if (!target->walkable()) {
    return std::nullopt;
  }
  if (grid.IsPolygonValid()) {
    const auto route = grid.GetConnectionPolygons(start->m_x, start->m_y, target->m_x, target->m_y);
    // The empty check also protects the begin() + 1 below and in PassesPolygonTest.
    if (!route || route->empty() || !PassesPolygonTest(*route, grid)) {
      return std::nullopt;
    }
    const bool crossesSea = std::any_of(
        route->begin() + 1, route->end(),
        [&grid](const std::string& id) { return grid.PolygonTypeOf(id) == MetaType::Sea; });
    // Null when the boat's position is outside the grid; the plain search at the end is then used.
    Node* boat = grid.GetNodeFromPosition(grid.BoatX(), grid.BoatY());
    if (crossesSea && grid.IsBoatVisible() && boat) {
      std::optional<std::vector<Node*>> toBoat = Search(*start, *boat, grid, false);
      if (!toBoat || toBoat->empty()) {
        return toBoat;
      }
      const std::optional<std::vector<Node*>> fromBoat = Search(*boat, *target, grid, false);
      if (fromBoat) {
        // Each leg leaves out its own start, so the boat's node appears once in the joined path.
        // The first leg is already a list of nodes, so the second search may overwrite the parent
        // links.
        toBoat->insert(toBoat->end(), fromBoat->begin(), fromBoat->end());
      }
      return toBoat;
    }
  }
  return Search(*start, *target, grid, isCanMoveLastPoint);
}

std::optional<std::vector<Node*>> AStar::Search(Node& start, Node& target, AStarGrid& grid,
                                                bool isCanMoveLastPoint) {
  if (AStarLandSearch::Applies(start, grid, isCanMoveLastPoint)) {
    return AStarLandSearch::Run(start, target, grid);
  }
  return SearchWith(start, target, grid, AStarRules(grid, isCanMoveLastPoint, target));
}

// Takes the best open node until that is the target, or until the open set runs dry and there is
// no path.
std::optional<std::vector<Node*>> AStar::SearchWith(Node& start, Node& target, AStarGrid& grid,
                                                    const AStarRules& rules) {
  Node* const nodes = grid.GetNodes().data();
  const int sizeX = grid.sizeX();
  const int sizeY = grid.sizeY();
  const int flipY = grid.flipY();
  // Nodes lie row by row, so one step along y moves the index by sizeX. With sizeX 10 and flipY
  // -1, rowStep is -10 and -rowStep leads to y + 1.
  const std::ptrdiff_t rowStep = static_cast<std::ptrdiff_t>(flipY) * sizeX;
  const std::uint8_t* const except = grid.ExceptFlags();
  const std::size_t targetIndex = grid.IndexOf(target);
  // Distances on the map stay below sizeX + sizeY.
  AStarOpenSet open(grid.Scratch(), grid.GetNodes().size(), sizeX + sizeY);
  start.m_parent = nullptr;
  target.m_parent = nullptr;
  open.Offer(grid.IndexOf(start), start.fCost(), start.hCost);

  for (std::size_t index; (index = open.PopBest(nodes)) != AStarOpenSet::kNone;) {
    if (index == targetIndex) {
      return PathTo(start, target);
    }
    Node& current = nodes[index];
    // Read once: the writes to the neighbours below could alias them.
    const int gCost = current.gCost;
    const MetaType meta = current.Meta();
    const auto visit = [&](std::ptrdiff_t offset) {
      // A negative offset wraps in the unsigned sum and still lands right: 25 with -10 gives 15.
      // This holds only because the edge tests below run before each call.
      const std::size_t next = index + offset;
      // Closed nodes are never reopened. An excepted cell is refused even when it is the target,
      // but an excepted start is not tested.
      if ((except && except[next]) || open.IsClosed(next)) {
        return;
      }
      Node& neighbour = nodes[next];
      if (!rules.IsStepAllowed(meta, neighbour)) {
        return;
      }
      // With gCost 4, a step estimate of 1 and a cell cost of 2, the new cost is 7; a target
      // estimate of 3 then offers the node at 10.
      const int cost =
          WrapAdd(WrapAdd(gCost, rules.StepEstimate(meta, neighbour, next)), neighbour.cost());
      // A tie keeps the earlier parent, so the order of the visits below influences which of
      // several equal paths is returned.
      if (open.IsOpen(next) && cost >= neighbour.gCost) {
        return;
      }
      const int hCost = rules.TargetEstimate(neighbour);
      neighbour.gCost = cost;
      neighbour.hCost = hCost;
      neighbour.m_parent = &current;
      open.Offer(next, WrapAdd(cost, hCost), hCost);
    };
    // Left, up, down, right, the vertical sense following flipY.
    const int x = current.m_x;
    const int y = current.m_y;
    // Without the x tests, a step left from column 0 would land on the last cell of the previous
    // row.
    if (x > 0) visit(-1);
    if (y - flipY >= 0 && y - flipY < sizeY) visit(-rowStep);
    if (y + flipY >= 0 && y + flipY < sizeY) visit(rowStep);
    if (x + 1 < sizeX) visit(1);
  }
  return std::nullopt;
}

// Valid only once the search has reached the target, since the walk stops at nothing but `start`
// and would otherwise follow a null parent. When both are the same node the path is empty.
std::vector<Node*> AStar::PathTo(const Node& start, Node& target) {
  std::vector<Node*> path;
  for (Node* node = &target; node != &start; node = node->m_parent) {
    path.push_back(node);
  }
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace vesk
