/*
 * Compares RegionConnection with a second implementation of the door-placing rule on 1500 small
 * random maps. RandomLayout builds a map with numbered regions; each side gets its own copy and
 * the same seed, so equal rules must give equal doors and equal draws. ConnectByTable may run out
 * of picks or leave parts apart, and the flood fill in IsJoined tells the latter from a map that
 * can be compared. The layouts come from a separate mt19937, so reseeding the engine's state for
 * each run does not disturb them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "vesk/world/Direction.h"
#include "vesk/world/RandomX.h"
#include "vesk/world/RegionConnection.h"

namespace vesk {
namespace {

// A map as the maze growing leaves it: carved cells on an odd lattice, cells
// next to each other sometimes joined into one region, walls between.
struct Layout {
  Grid<TileType> tiles;
  // Holds -1 on walls and 0 to regionCount - 1 on carved cells.
  Grid<int> regions;
  int regionCount = 0;
  std::vector<RectInt> rooms;
};

// Follows parent links up to the entry that is its own parent. Links are set from root to root, so
// no loop can form and the walk ends.
int Root(std::vector<int>& parents, int i) {
  while (parents[static_cast<std::size_t>(i)] != i) i = parents[static_cast<std::size_t>(i)];
  return i;
}

// Lattice cell (cx, cy) lies at (2 * cx + 1, 2 * cy + 1), with wall lines around and between: 3 x
// 3 cells give a 7 x 7 map with cells at 1, 3 and 5.
Layout RandomLayout(std::mt19937& random, int cellsX, int cellsY) {
  Layout layout;
  const int width = 2 * cellsX + 1;
  const int height = 2 * cellsY + 1;
  layout.tiles.SetSize(width, height, TileType::Wall);
  layout.regions.SetSize(width, height, -1);
  std::vector<int> parents(static_cast<std::size_t>(cellsX * cellsY));
  std::iota(parents.begin(), parents.end(), 0);
  std::bernoulli_distribution join(0.35);
  const auto carve = [&](int x, int y) { layout.tiles.SetItem(x, y, TileType::Floor); };
  for (int cy = 0; cy < cellsY; ++cy) {
    for (int cx = 0; cx < cellsX; ++cx) {
      carve(2 * cx + 1, 2 * cy + 1);
      const int cell = cx + cy * cellsX;
      if (cx + 1 < cellsX && join(random)) {
        carve(2 * cx + 2, 2 * cy + 1);
        parents[static_cast<std::size_t>(Root(parents, cell + 1))] = Root(parents, cell);
      }
      if (cy + 1 < cellsY && join(random)) {
        carve(2 * cx + 1, 2 * cy + 2);
        parents[static_cast<std::size_t>(Root(parents, cell + cellsX))] = Root(parents, cell);
      }
    }
  }
  std::vector<int> number(parents.size(), -1);
  for (int cy = 0; cy < cellsY; ++cy) {
    for (int cx = 0; cx < cellsX; ++cx) {
      // This is a reference into the table, so the first cell of a region met in row order fixes
      // the number for the cells that follow. The first three regions also get a 1 x 1 room.
      int& region = number[static_cast<std::size_t>(Root(parents, cx + cy * cellsX))];
      if (region == -1) {
        region = layout.regionCount++;
        if (layout.rooms.size() < 3) layout.rooms.emplace_back(2 * cx + 1, 2 * cy + 1, 1, 1);
      }
    }
  }
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      if (layout.tiles.GetItem(x, y) == TileType::Wall) continue;
      // A carved cell between two lattice cells belongs to the one left or above.
      const int cx = (x - 1) / 2;
      // Integer division puts y = 3 and y = 4 both in row 1, so a joint at y = 4 takes the region
      // of the cell above it.
      const int cy = (y - 1) / 2;
      layout.regions.SetItem(x, y,
                             number[static_cast<std::size_t>(Root(parents, cx + cy * cellsX))]);
    }
  }
  return layout;
}

// Flood fills from the first open cell and compares the cells reached with all non-wall cells,
// doors included. A map with no open cell counts as joined.
bool IsJoined(const Grid<TileType>& tiles) {
  std::vector<std::pair<int, int>> open;
  for (int x = 0; x < tiles.SizeX(); ++x) {
    for (int y = 0; y < tiles.SizeY(); ++y) {
      if (tiles.GetItem(x, y) != TileType::Wall) open.emplace_back(x, y);
    }
  }
  if (open.empty()) return true;
  Grid<bool> seen;
  seen.SetSize(tiles.SizeX(), tiles.SizeY(), false);
  std::queue<std::pair<int, int>> queue;
  queue.push(open.front());
  // Cells are marked when queued, not when taken out; otherwise a cell reached from two sides
  // could be counted twice.
  seen.SetItem(open.front().first, open.front().second, true);
  std::size_t reached = 0;
  while (!queue.empty()) {
    const auto [x, y] = queue.front();
    queue.pop();
    ++reached;
    for (const Vector2Int& d : Direction::CARDINAL) {
      const int nx = x + d.x;
      const int ny = y + d.y;
      if (nx < 0 || ny < 0 || nx >= tiles.SizeX() || ny >= tiles.SizeY()) continue;
      if (seen.GetItem(nx, ny) || tiles.GetItem(nx, ny) == TileType::Wall) continue;
      seen.SetItem(nx, ny, true);
      queue.push({nx, ny});
    }
  }
  return reached == open.size();
}

// The merge-table rule as the generator has always run it, with its guard
// against a fixed point; false when it was still picking after `maxPicks`.
bool ConnectByTable(Layout& layout, int extraConnectorChance, int maxPicks) {
  // A wall cell with at least two different regions beside it. regions[0] gives the destination of
  // a merge, so the order in which the neighbours are read affects the outcome.
  struct Connector {
    Vector2Int cell;
    std::vector<int> regions;
  };
  Grid<TileType>& tiles = layout.tiles;
  std::vector<Connector> connectors;
  for (int x = 1; x <= tiles.SizeX() - 2; ++x) {
    for (int y = 1; y <= tiles.SizeY() - 2; ++y) {
      if (tiles.GetItem(x, y) != TileType::Wall) continue;
      Connector connector{Vector2Int(x, y), {}};
      for (const Vector2Int& d : Direction::CARDINAL) {
        const int region = layout.regions.GetItem(x + d.x, y + d.y);
        if (region != -1 && std::find(connector.regions.begin(), connector.regions.end(), region) ==
                                connector.regions.end()) {
          connector.regions.push_back(region);
        }
      }
      if (connector.regions.size() >= 2) connectors.push_back(connector);
    }
  }
  std::vector<int> merged(static_cast<std::size_t>(layout.regionCount));
  std::iota(merged.begin(), merged.end(), 0);
  std::vector<bool> open(merged.size(), true);
  int openCount = layout.regionCount;
  // One lookup, not a walk to a root: if 1 maps to 2 and 2 maps to 0, at(1) is still 2.
  const auto at = [&merged](int region) -> int& {
    return merged[static_cast<std::size_t>(region)];
  };
  const auto isDoor = [&tiles](const Vector2Int& c) {
    return tiles.GetItem(c.x, c.y) == TileType::Door;
  };
  bool lastPickChanged = true;
  for (int picks = 0; openCount > 0 && !connectors.empty(); ++picks) {
    if (picks == maxPicks) return false;
    // Spent means that picking any connector left would change nothing: it is a door already, and
    // its sources map to the destination and are closed.
    const bool allSpent =
        std::all_of(connectors.begin(), connectors.end(), [&](const Connector& c) {
          if (!isDoor(c.cell)) return false;
          for (std::size_t k = 1; k < c.regions.size(); ++k) {
            const int source = at(c.regions[k]);
            if (at(source) != at(c.regions[0]) || open[static_cast<std::size_t>(source)])
              return false;
          }
          return true;
        });
    if (!lastPickChanged && allSpent) break;
    const Connector picked = RandomX::Next(connectors);
    lastPickChanged = !isDoor(picked.cell);
    tiles.SetItem(picked.cell.x, picked.cell.y, TileType::Door);
    const int destination = at(picked.regions[0]);
    // Sources are read before the table is written. If regions 1 and 2 both map to 2 and the
    // destination is 0, writing entry 2 first would make the second source read 0 instead of 2.
    std::vector<int> sources;
    for (std::size_t k = 1; k < picked.regions.size(); ++k)
      sources.push_back(at(picked.regions[k]));
    for (int source : sources) {
      lastPickChanged =
          lastPickChanged || at(source) != destination || open[static_cast<std::size_t>(source)];
      at(source) = destination;
      // A source equal to the destination is closed as well, so openCount can fall to 0, which
      // also ends the loop.
      if (open[static_cast<std::size_t>(source)]) {
        open[static_cast<std::size_t>(source)] = false;
        --openCount;
      }
    }
    if (openCount == 1 && RegionConnection::IsAllRoomsOpened(tiles, layout.rooms)) break;
    const std::size_t before = connectors.size();
    std::vector<Connector> kept;
    for (const Connector& c : connectors) {
      const bool joined = std::all_of(c.regions.begin(), c.regions.end(),
                                      [&](int r) { return at(r) == at(c.regions[0]); });
      if (!joined) {
        kept.push_back(c);
        continue;
      }
      // The draw comes before the door check, so each dropped connector uses one draw whether or
      // not a door is near; swapping the two would shift the later draws. With a chance of 20, the
      // values 0 to 19 out of 0 to 99 pass.
      if (RandomX::Next(0, 100) < extraConnectorChance &&
          std::none_of(Direction::CARDINAL.begin(), Direction::CARDINAL.end(),
                       [&](const Vector2Int& d) { return isDoor(c.cell + d); })) {
        tiles.SetItem(c.cell.x, c.cell.y, TileType::Door);
      }
    }
    connectors = kept;
    // Dropping a connector counts as a change too, because the next pick then comes from a shorter
    // list.
    lastPickChanged = lastPickChanged || connectors.size() != before;
  }
  return true;
}

// Where the table rule ends with the map joined, the connection leaves the
// same doors and makes the same draws; where it cycles for ever or ends with
// parts apart, the connection still ends, and joined.
TEST(RegionConnectionTest, KeepsTheTableRulesMapsAndJoinsWhereItCannot) {
  std::mt19937 random(31);
  int same = 0;
  int cycled = 0;
  int split = 0;
  for (int layoutNumber = 0; layoutNumber < 1500; ++layoutNumber) {
    const Layout layout = RandomLayout(random, 3 + layoutNumber % 4, 3 + layoutNumber % 3);
    SCOPED_TRACE("layout " + std::to_string(layoutNumber));
    Layout connected = layout;
    engine::Random::InitState(layoutNumber);
    RegionConnection(connected.tiles, connected.regions, connected.regionCount, connected.rooms, 20)
        .Connect();
    // One more draw exposes the state of the generator: it equals the table's next draw when both
    // sides used the same number of draws.
    const int connectedNext = RandomX::Next(0, 1 << 30);
    ASSERT_TRUE(IsJoined(connected.tiles));

    Layout byTable = layout;
    engine::Random::InitState(layoutNumber);
    const bool ended = ConnectByTable(byTable, 20, 2000);
    const int tableNext = RandomX::Next(0, 1 << 30);
    if (!ended) {
      ++cycled;
    } else if (!IsJoined(byTable.tiles)) {
      ++split;
    } else {
      ++same;
      EXPECT_TRUE(
          std::equal(connected.tiles.begin(), connected.tiles.end(), byTable.tiles.begin()));
      EXPECT_EQ(connectedNext, tableNext) << "a different number of draws";
    }
  }
  // All three outcomes of the table rule occurred.
  EXPECT_GT(same, 0);
  EXPECT_GT(cycled, 0);
  EXPECT_GT(split, 0);
}

}  // namespace
}  // namespace vesk
