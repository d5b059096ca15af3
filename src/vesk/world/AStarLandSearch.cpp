#include "vesk/world/AStarLandSearch.h"

#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "vesk/world/AStarLandQueue.h"
#include "vesk/world/AStarRules.h"
#include "vesk/world/AStarScratch.h"

namespace vesk {

bool AStarLandSearch::Applies(const Node& start, const AStarGrid& grid, bool isCanMoveLastPoint) {
  if (grid.HasSea() || grid.RecordedEstimates() || isCanMoveLastPoint) {
    return false;
  }
  // Costs only grow from the start's, by at most one terrain change and one
  // per cell, and estimates stay below sizeX + sizeY.
  const std::int64_t highest =
      static_cast<std::int64_t>(start.gCost) + AStarRules::kTerrainChangeCost +
      static_cast<std::int64_t>(grid.sizeX()) * grid.sizeY() + grid.sizeX() + grid.sizeY();
  return highest <= INT_MAX;
}

// One function with its state in locals: the node and mark writes would
// otherwise make the compiler reload every field after each of them.
std::optional<std::vector<Node*>> AStarLandSearch::Run(Node& start, Node& target, AStarGrid& grid) {
  start.m_parent = nullptr;
  target.m_parent = nullptr;
  if (&start == &target) {
    return std::vector<Node*>();
  }
  Node* const nodes = grid.GetNodes().data();
  const int sizeX = grid.sizeX();
  const int sizeY = grid.sizeY();
  const int flipY = grid.flipY();
  const std::ptrdiff_t rowStep = static_cast<std::ptrdiff_t>(flipY) * sizeX;
  const std::uint8_t* const except = grid.ExceptFlags();
  const int targetX = target.m_x;
  const int targetY = target.m_y;
  AStarScratch& scratch = grid.Scratch();
  scratch.Begin(grid.GetNodes().size());
  std::uint32_t* const states = scratch.CellStates();
  std::uint32_t* const orders = scratch.CellOrders();
  const std::uint32_t openState = scratch.OpenState();
  const std::uint32_t closedState = openState + 1;
  std::uint32_t nextOrder = 0;
  AStarLandQueue& open = scratch.LandQueue();
  open.Begin(sizeX + sizeY);

  // A blocked start is another terrain than the land around it.
  const int firstStep = start.Meta() == MetaType::None ? 1 : AStarRules::kTerrainChangeCost;
  // The start's neighbours are 1 closer to the target or 1 farther.
  const int distance = std::abs(start.m_x - targetX) + std::abs(start.m_y - targetY);
  std::int64_t lowest = static_cast<std::int64_t>(start.gCost) + firstStep + distance - 1;

  const std::size_t targetIndex = grid.IndexOf(target);
  std::size_t index = grid.IndexOf(start);
  states[index] = closedState;
  int x = start.m_x;
  int y = start.m_y;
  int cost = start.gCost + firstStep;  // of a step from the current cell
  struct Candidate {
    std::size_t index;
    int x;
    int y;
  };
  std::array<Candidate, 4> candidates;
  while (true) {
    Node& current = nodes[index];
    // The land cells around that are not excluded and not closed, left, up,
    // down, right, the vertical sense following flipY.
    int count = 0;
    const auto consider = [&](std::ptrdiff_t offset, int nx, int ny) {
      const std::size_t next = index + offset;
      if (states[next] == closedState || (except && except[next]) ||
          nodes[next].Meta() != MetaType::None) {
        return;
      }
      candidates[static_cast<std::size_t>(count++)] = Candidate{next, nx, ny};
    };
    if (x > 0) consider(-1, x - 1, y);
    if (y - flipY >= 0 && y - flipY < sizeY) consider(-rowStep, x, y - flipY);
    if (y + flipY >= 0 && y + flipY < sizeY) consider(rowStep, x, y + flipY);
    if (x + 1 < sizeX) consider(1, x + 1, y);

    // A cell opened here that comes before everything queued waits aside,
    // to be taken next without entering the queue, unless one opened after
    // it comes before it. It is marked open only when it enters the queue.
    const Candidate* aside = nullptr;
    std::int64_t asideFCost = 0;
    int asideHCost = 0;
    std::uint32_t asideOrder = 0;
    const auto queueAside = [&] {
      states[aside->index] = openState;
      orders[aside->index] = asideOrder;
      open.PushFront(asideFCost, asideHCost, asideOrder, static_cast<std::uint32_t>(aside->index));
      aside = nullptr;
    };
    for (int k = 0; k < count; ++k) {
      const Candidate& candidate = candidates[static_cast<std::size_t>(k)];
      Node& neighbour = nodes[candidate.index];
      const bool isOpen = states[candidate.index] == openState;
      if (isOpen && cost >= neighbour.gCost) {
        continue;
      }
      const int hCost = std::abs(candidate.x - targetX) + std::abs(candidate.y - targetY);
      neighbour.gCost = cost;
      neighbour.hCost = hCost;
      neighbour.m_parent = &current;
      const std::uint32_t cell = static_cast<std::uint32_t>(candidate.index);
      if (isOpen) {
        if (aside) {
          queueAside();
        }
        open.PushAgain(hCost, orders[candidate.index], cell);
        continue;
      }
      const std::uint32_t order = nextOrder++;
      const std::int64_t fCost = static_cast<std::int64_t>(cost) + hCost;
      const bool first = aside ? fCost < asideFCost || (fCost == asideFCost && hCost < asideHCost)
                               : open.IsBelowQueued(lowest, fCost, hCost);
      if (!first) {
        states[candidate.index] = openState;
        orders[candidate.index] = order;
        open.PushBack(fCost, hCost, order, cell);
        continue;
      }
      if (aside) {
        queueAside();
      }
      aside = &candidate;
      asideFCost = fCost;
      asideHCost = hCost;
      asideOrder = order;
    }

    if (aside) {
      lowest = asideFCost;
      index = aside->index;
      x = aside->x;
      y = aside->y;
      ++cost;
    } else {
      do {
        index = open.Pop(lowest);
        if (index == AStarLandQueue::kNone) {
          return std::nullopt;
        }
      } while (states[index] == closedState);  // opened again at a lower cost, taken then
      x = nodes[index].m_x;
      y = nodes[index].m_y;
      cost = nodes[index].gCost + 1;
    }
    states[index] = closedState;
    if (index == targetIndex) {
      // Every step but the first costs 1.
      const std::size_t length =
          static_cast<std::size_t>(target.gCost - start.gCost - firstStep) + 1;
      return PathTo(start, target, length);
    }
  }
}

std::vector<Node*> AStarLandSearch::PathTo(const Node& start, Node& target, std::size_t length) {
  std::vector<Node*> path(length);
  std::size_t i = length;
  for (Node* node = &target; node != &start; node = node->m_parent) {
    path[--i] = node;
  }
  return path;
}

}  // namespace vesk
