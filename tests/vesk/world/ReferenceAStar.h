/*
 * Finds a path over an AStarGrid in two stages. When the grid has polygons, a route across them is
 * tested first and can end the search early; if it crosses sea and the boat is visible, the path
 * is built from two legs that meet at the boat. Otherwise one cell search runs from start to
 * target. That search writes costs and parent links into the nodes themselves, so a later search
 * overwrites them.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "vesk/world/AStarGrid.h"
#include "vesk/world/MetaType.h"
#include "vesk/world/Node.h"

namespace vesktest {

// The search as first written: open and closed lists are plain ordered lists
// searched front to back. Slow, and kept only to check the real search (and
// to race it) against.
class ReferenceAStar {
 public:
  // Returns nullopt when there is no route; a path leaves out the start cell. An unwalkable target
  // is refused even with isCanMoveLastPoint set.
  static std::optional<std::vector<vesk::Node*>> FindPath(vesk::Node* start, vesk::Node* target,
                                                          vesk::AStarGrid& grid,
                                                          bool isCanMoveLastPoint) {
    if (!target->walkable()) {
      return std::nullopt;
    }
    if (grid.IsPolygonValid()) {
      const auto route =
          grid.GetConnectionPolygons(start->m_x, start->m_y, target->m_x, target->m_y);
      if (!route || route->empty() || !PolygonTest(*route, grid)) {
        return std::nullopt;
      }
      bool sea = false;
      for (std::size_t i = 1; i < route->size(); ++i) {
        sea = sea || grid.PolygonTypeOf((*route)[i]) == vesk::MetaType::Sea;
      }
      vesk::Node* boat = grid.GetNodeFromPosition(grid.BoatX(), grid.BoatY());
      if (sea && grid.IsBoatVisible() && boat) {
        auto first = Single(start, boat, grid, false);
        // An empty first leg means that start is the boat's own cell; it is returned as it stands,
        // without trying the crossing. If the crossing fails below, the first leg alone is
        // returned and the path ends at the boat.
        if (!first || first->empty()) {
          return first;
        }
        auto second = Single(boat, target, grid, false);
        if (!second) {
          return first;
        }
        for (vesk::Node* node : *second) {
          first->push_back(node);
        }
        return first;
      }
    }
    return Single(start, target, grid, isCanMoveLastPoint);
  }

 private:
  // Going through unsigned makes an overflow wrap, where signed addition would be undefined:
  // 2147483647 + 1 gives -2147483648.
  static int Add(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
  }

  // The first sea polygon after the starting one decides: it passes only if a visible boat lies in
  // it, and polygons further along are not looked at.
  static bool PolygonTest(const std::vector<std::string>& route, vesk::AStarGrid& grid) {
    if (route.size() == 1) {
      return true;
    }
    for (std::size_t i = 1; i < route.size(); ++i) {
      if (grid.PolygonTypeOf(route[i]) == vesk::MetaType::Sea) {
        return grid.IsBoatVisible() && route[i] == grid.PolygonIdOf(grid.BoatX(), grid.BoatY());
      }
    }
    return true;
  }

  static bool IsBoat(const vesk::Node& node, const vesk::AStarGrid& grid) {
    return node.m_x == grid.BoatX() && node.m_y == grid.BoatY();
  }

  // Serves both as step cost and as estimate to the target. A change of Meta costs 999999 unless b
  // is the boat's sea cell. Next, a value stored for b's cell wins over the plain distance, which
  // from (2, 3) to (5, 1) is 3 + 2 = 5.
  static int Estimate(const vesk::Node& a, const vesk::Node& b, const vesk::AStarGrid& grid) {
    if (a.Meta() != b.Meta() && !(b.sea() && IsBoat(b, grid))) {
      return 999999;
    }
    if (grid.IsEstimated(b.m_x, b.m_y)) {
      return grid.GetEstimateValue(b.m_x, b.m_y);
    }
    return std::abs(a.m_x - b.m_x) + std::abs(a.m_y - b.m_y);
  }

  // The order matters: with the flag set, a defaultCanWalk cell is accepted at any step, before
  // walkable is asked. Otherwise land reaches sea only through the visible boat, while sea to sea
  // and sea to land are free.
  static bool Allowed(const vesk::Node& from, const vesk::Node& to, const vesk::AStarGrid& grid,
                      bool isCanMoveLastPoint) {
    if (isCanMoveLastPoint && to.defaultCanWalk()) return true;
    if (!to.walkable()) return false;
    if (!to.sea()) return true;
    if (from.sea()) return true;
    return grid.IsBoatVisible() && IsBoat(to, grid);
  }

  template <typename List>
  static bool Holds(const List& list, const vesk::Node* node) {
    return std::find(list.begin(), list.end(), node) != list.end();
  }

  static std::optional<std::vector<vesk::Node*>> Single(vesk::Node* start, vesk::Node* target,
                                                        vesk::AStarGrid& grid,
                                                        bool isCanMoveLastPoint) {
    start->m_parent = nullptr;
    target->m_parent = nullptr;
    std::vector<vesk::Node*> open = {start};
    std::vector<vesk::Node*> closed;
    while (!open.empty()) {
      std::size_t best = 0;
      // On a full tie the strict comparisons keep the earliest entry, and erase leaves the rest in
      // order; both decide which of several equal paths comes out.
      for (std::size_t i = 1; i < open.size(); ++i) {
        if (open[i]->fCost() < open[best]->fCost() ||
            (open[i]->fCost() == open[best]->fCost() && open[i]->hCost < open[best]->hCost)) {
          best = i;
        }
      }
      vesk::Node* current = open[best];
      open.erase(open.begin() + static_cast<std::ptrdiff_t>(best));
      closed.push_back(current);
      if (current == target) {
        std::vector<vesk::Node*> path;
        for (vesk::Node* node = target; node != start; node = node->m_parent) {
          path.push_back(node);
        }
        std::reverse(path.begin(), path.end());
        return path;
      }
      for (vesk::Node* neighbour : grid.GetConnections(*current)) {
        if (!Allowed(*current, *neighbour, grid, isCanMoveLastPoint) || Holds(closed, neighbour)) {
          continue;
        }
        const int cost =
            Add(Add(current->gCost, Estimate(*current, *neighbour, grid)), neighbour->cost());
        const bool isOpen = Holds(open, neighbour);
        // An equal cost keeps the parent already set, and closed nodes were skipped above, so they
        // are not reopened.
        if (isOpen && cost >= neighbour->gCost) {
          continue;
        }
        neighbour->gCost = cost;
        neighbour->hCost = Estimate(*neighbour, *target, grid);
        neighbour->m_parent = current;
        if (!isOpen) {
          open.push_back(neighbour);
        }
      }
    }
    return std::nullopt;
  }
};

}  // namespace vesktest
