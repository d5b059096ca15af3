#include "vesk/world/AStar.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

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
  if (from.Meta() != to.Meta() && !(to.sea() && grid.IsBoatCell(to))) {
    return kTerrainChangeCost;
  }
  if (const int* recorded = grid.RecordedEstimate(to)) {
    return *recorded;
  }
  return std::abs(from.m_x - to.m_x) + std::abs(from.m_y - to.m_y);
}

bool AStar::IsStepAllowed(const Node& from, const Node& to, const AStarGrid& grid,
                          bool isCanMoveLastPoint) {
  if (isCanMoveLastPoint && to.defaultCanWalk()) {
    return true;  // cells blocked later, by units for example, may be crossed
  }
  if (!to.walkable()) {
    return false;
  }
  if (!to.sea() || from.sea()) {
    return true;
  }
  return grid.IsBoatVisible() && grid.IsBoatCell(to);
}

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
    if (!route || route->empty() || !PassesPolygonTest(*route, grid)) {
      return std::nullopt;
    }
    const bool crossesSea = std::any_of(
        route->begin() + 1, route->end(),
        [&grid](const std::string& id) { return grid.PolygonTypeOf(id) == MetaType::Sea; });
    Node* boat = grid.GetNodeFromPosition(grid.BoatX(), grid.BoatY());
    if (crossesSea && grid.IsBoatVisible() && boat) {
      std::optional<std::vector<Node*>> toBoat = Search(*start, *boat, grid, false);
      if (!toBoat || toBoat->empty()) {
        return toBoat;
      }
      const std::optional<std::vector<Node*>> fromBoat = Search(*boat, *target, grid, false);
      if (fromBoat) {
        toBoat->insert(toBoat->end(), fromBoat->begin(), fromBoat->end());
      }
      return toBoat;
    }
  }
  return Search(*start, *target, grid, isCanMoveLastPoint);
}

std::optional<std::vector<Node*>> AStar::Search(Node& start, Node& target, AStarGrid& grid,
                                                bool isCanMoveLastPoint) {
  std::vector<Node>& nodes = grid.GetNodes();
  AStarScratch& scratch = grid.Scratch();
  scratch.Begin(nodes.size());
  start.m_parent = nullptr;
  target.m_parent = nullptr;
  scratch.Offer(grid.IndexOf(start), start);

  AStarScratch::Entry best{};
  std::array<Node*, 4> neighbours{};
  while (scratch.PopBest(nodes, best)) {
    Node& current = nodes[best.index];
    scratch.Close(best.index);
    if (&current == &target) {
      std::vector<Node*> path;
      for (Node* node = &target; node != &start; node = node->m_parent) {
        path.push_back(node);
      }
      std::reverse(path.begin(), path.end());
      return path;
    }
    const int count = grid.Connections(current, neighbours);
    for (int i = 0; i < count; ++i) {
      Node& neighbour = *neighbours[static_cast<std::size_t>(i)];
      const std::size_t index = static_cast<std::size_t>(&neighbour - nodes.data());
      if (scratch.IsClosed(index) || !IsStepAllowed(current, neighbour, grid, isCanMoveLastPoint)) {
        continue;
      }
      const int cost =
          WrapAdd(WrapAdd(current.gCost, Estimate(current, neighbour, grid)), neighbour.cost());
      if (scratch.IsOpen(index) && cost >= neighbour.gCost) {
        continue;
      }
      neighbour.gCost = cost;
      neighbour.hCost = Estimate(neighbour, target, grid);
      neighbour.m_parent = &current;
      scratch.Offer(index, neighbour);
    }
  }
  return std::nullopt;
}

}  // namespace vesk
