#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <queue>
#include <vector>

#include "vesk/world/AStarGrid.h"
#include "vesk/world/MetaType.h"
#include "vesk/world/Node.h"

namespace vesktest {

// The search a user would write for land-only maps without this library's:
// a binary heap (std::priority_queue) with lazily dropped outdated entries,
// closed flags, Manhattan estimates, steps of cost 1 onto land. Ties go the
// same way as in the list search (lowest f, then lowest h, then first
// opened), so the paths are the same. Its per-cell memory is kept between
// searches and told apart by a stamp, so a search does not clear it.
class TextbookAStar {
 public:
  std::optional<std::vector<vesk::Node*>> FindPath(vesk::Node* start, vesk::Node* target,
                                                   vesk::AStarGrid& grid) {
    if (!target->walkable()) {
      return std::nullopt;
    }
    std::vector<vesk::Node>& nodes = grid.GetNodes();
    if (cells_.size() != nodes.size()) {
      cells_.assign(nodes.size(), Cell{});
      stamp_ = 0;
    }
    ++stamp_;
    const int sizeX = grid.sizeX();
    const int sizeY = grid.sizeY();
    const int flipY = grid.flipY();
    const auto indexOf = [sizeX](const vesk::Node& node) {
      return static_cast<std::size_t>(node.m_x) + static_cast<std::size_t>(node.m_y) * sizeX;
    };
    const auto estimate = [target](const vesk::Node& node) {
      return std::abs(node.m_x - target->m_x) + std::abs(node.m_y - target->m_y);
    };
    const std::size_t targetIndex = indexOf(*target);
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    std::uint32_t opened = 0;
    const auto offer = [&](std::size_t index, int g, std::size_t parent) {
      Cell& cell = cells_[index];
      if (cell.stamp != stamp_) {
        cell = Cell{stamp_, g, parent, opened++, false};
      } else {
        cell.g = g;
        cell.parent = parent;
      }
      const int h = estimate(nodes[index]);
      open.push(Entry{g + h, h, cell.order, static_cast<std::uint32_t>(index), g});
    };
    offer(indexOf(*start), 0, kNoParent);
    while (!open.empty()) {
      const Entry best = open.top();
      open.pop();
      Cell& current = cells_[best.index];
      if (current.closed || best.g != current.g) {
        continue;
      }
      current.closed = true;
      if (best.index == targetIndex) {
        return PathTo(nodes, best.index);
      }
      const vesk::Node& node = nodes[best.index];
      const int x = node.m_x;
      const int y = node.m_y;
      const auto visit = [&](int nx, int ny) {
        if (nx < 0 || nx >= sizeX || ny < 0 || ny >= sizeY) {
          return;
        }
        const std::size_t next =
            static_cast<std::size_t>(nx) + static_cast<std::size_t>(ny) * sizeX;
        if (nodes[next].Meta() != vesk::MetaType::None) {
          return;
        }
        const Cell& cell = cells_[next];
        const bool seen = cell.stamp == stamp_;
        if (seen && (cell.closed || current.g + 1 >= cell.g)) {
          return;
        }
        offer(next, current.g + 1, best.index);
      };
      visit(x - 1, y);
      visit(x, y - flipY);
      visit(x, y + flipY);
      visit(x + 1, y);
    }
    return std::nullopt;
  }

 private:
  static constexpr std::size_t kNoParent = ~std::size_t{0};

  struct Cell {
    std::uint32_t stamp = 0;
    int g = 0;
    std::size_t parent = kNoParent;
    std::uint32_t order = 0;
    bool closed = false;
  };
  struct Entry {
    int f;
    int h;
    std::uint32_t order;
    std::uint32_t index;
    int g;

    bool operator>(const Entry& other) const {
      if (f != other.f) return f > other.f;
      if (h != other.h) return h > other.h;
      return order > other.order;
    }
  };

  std::vector<vesk::Node*> PathTo(std::vector<vesk::Node>& nodes, std::size_t target) const {
    std::vector<vesk::Node*> path;
    for (std::size_t index = target; cells_[index].parent != kNoParent;
         index = cells_[index].parent) {
      path.push_back(&nodes[index]);
    }
    std::reverse(path.begin(), path.end());
    return path;
  }

  std::vector<Cell> cells_;
  std::uint32_t stamp_ = 0;
};

}  // namespace vesktest
