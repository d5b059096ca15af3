// Paths per second of AStar::FindPath against two baselines on the same maps
// and the same rules: the literal list search it replaced
// (tests/vesk/world/ReferenceAStar.h, the reference for its results) and the
// textbook binary-heap search with closed flags a user would otherwise write
// (tests/vesk/world/TextbookAStar.h). Every query is checked once, before
// timing, to give the same path in all searches run on it.
//
// Maps: generated 51 x 51 dungeons with random pairs of connected cells;
// 256 x 256 and 1024 x 1024 grids with 30 % of single cells blocked, queried
// from near one corner to near the other; grids of the same sizes with
// straight wall segments, queried between two cells of the largest connected
// area that lie farthest apart (by steps, found by breadth-first search). The
// list search takes minutes at 1024 x 1024 and is left out there.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <queue>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "vesk/world/AStar.h"
#include "vesk/world/DungeonGenerator.h"
#include "vesk/world/ReferenceAStar.h"
#include "vesk/world/TextbookAStar.h"

namespace {

using Cell = std::pair<int, int>;

enum class Search { kAStar, kTextbook, kList };

struct Scenario {
  std::unique_ptr<vesk::AStarGrid> grid;
  std::vector<std::pair<Cell, Cell>> queries;
};

std::size_t IndexOf(const vesk::AStarGrid& grid, Cell cell) {
  return static_cast<std::size_t>(cell.first) +
         static_cast<std::size_t>(cell.second) * static_cast<std::size_t>(grid.sizeX());
}

// Walkable cells reachable from `from` in breadth-first order, so the last
// one is a farthest.
std::vector<Cell> Reachable(vesk::AStarGrid& grid, Cell from) {
  std::vector<char> seen(grid.GetNodes().size(), 0);
  std::vector<Cell> found = {from};
  seen[IndexOf(grid, from)] = 1;
  for (std::size_t next = 0; next < found.size(); ++next) {
    const Cell cell = found[next];
    for (vesk::Node* neighbour :
         grid.GetConnections(*grid.GetNodeFromPosition(cell.first, cell.second))) {
      const Cell reached(neighbour->m_x, neighbour->m_y);
      if (neighbour->walkable() && !seen[IndexOf(grid, reached)]) {
        seen[IndexOf(grid, reached)] = 1;
        found.push_back(reached);
      }
    }
  }
  return found;
}

// The largest set of walkable cells connected to each other.
std::vector<Cell> LargestArea(vesk::AStarGrid& grid) {
  std::vector<char> covered(grid.GetNodes().size(), 0);
  std::vector<Cell> largest;
  for (const vesk::Node& node : grid.GetNodes()) {
    const Cell cell(node.m_x, node.m_y);
    if (!node.walkable() || covered[IndexOf(grid, cell)]) continue;
    std::vector<Cell> area = Reachable(grid, cell);
    for (const Cell& member : area) covered[IndexOf(grid, member)] = 1;
    if (area.size() > largest.size()) largest = std::move(area);
  }
  return largest;
}

Cell NearestTo(const std::vector<Cell>& cells, Cell corner) {
  Cell best = cells.front();
  const auto distance = [corner](Cell c) {
    return std::abs(c.first - corner.first) + std::abs(c.second - corner.second);
  };
  for (const Cell& cell : cells) {
    if (distance(cell) < distance(best)) best = cell;
  }
  return best;
}

std::vector<vesk::MetaType> BlockedCells(int size) {
  std::mt19937 random(static_cast<unsigned>(size));
  std::bernoulli_distribution block(0.3);
  std::vector<vesk::MetaType> terrain(static_cast<std::size_t>(size) * size);
  for (vesk::MetaType& cell : terrain) {
    cell = block(random) ? vesk::MetaType::Block : vesk::MetaType::None;
  }
  return terrain;
}

// Segments of 4 to 24 cells, one per 50 cells of the map.
std::vector<vesk::MetaType> WallSegments(int size) {
  std::mt19937 random(static_cast<unsigned>(size));
  std::vector<vesk::MetaType> terrain(static_cast<std::size_t>(size) * size, vesk::MetaType::None);
  std::uniform_int_distribution<int> coordinate(0, size - 1);
  std::uniform_int_distribution<int> length(4, 24);
  std::bernoulli_distribution horizontal(0.5);
  for (int wall = 0; wall < size * size / 50; ++wall) {
    const int x = coordinate(random);
    const int y = coordinate(random);
    const bool across = horizontal(random);
    for (int i = 0, n = length(random); i < n; ++i) {
      const int cx = across ? x + i : x;
      const int cy = across ? y : y + i;
      if (cx < size && cy < size) {
        terrain[static_cast<std::size_t>(cx + cy * size)] = vesk::MetaType::Block;
      }
    }
  }
  return terrain;
}

// From near the top-left corner to near the bottom-right one, inside the
// largest connected area.
Scenario CornerToCorner(int size, const std::vector<vesk::MetaType>& terrain) {
  Scenario scenario{std::make_unique<vesk::AStarGrid>(size, size, terrain), {}};
  const std::vector<Cell> area = LargestArea(*scenario.grid);
  scenario.queries.push_back({NearestTo(area, {0, 0}), NearestTo(area, {size - 1, size - 1})});
  return scenario;
}

// Between the two cells of the largest connected area farthest apart: the
// farthest from a farthest cell.
Scenario FarthestApart(int size, const std::vector<vesk::MetaType>& terrain) {
  Scenario scenario{std::make_unique<vesk::AStarGrid>(size, size, terrain), {}};
  const std::vector<Cell> area = LargestArea(*scenario.grid);
  const Cell one = Reachable(*scenario.grid, area.front()).back();
  const Cell other = Reachable(*scenario.grid, one).back();
  scenario.queries.push_back({one, other});
  return scenario;
}

// Generated 51 x 51 levels with random pairs of connected cells.
Scenario Dungeon(bool maze, int seed) {
  engine::Random::InitState(seed);
  vesk::DungeonGenerator generator;
  if (maze) {
    generator.GenerateRoomsAndMaze(51, 51);
  } else {
    generator.Generate(51, 51, "cave");
  }
  Scenario scenario{std::make_unique<vesk::AStarGrid>(generator.GetGrid()), {}};
  const std::vector<Cell> area = LargestArea(*scenario.grid);
  std::mt19937 random(static_cast<unsigned>(seed));
  std::uniform_int_distribution<std::size_t> pick(0, area.size() - 1);
  for (int i = 0; i < 64; ++i) {
    scenario.queries.push_back({area[pick(random)], area[pick(random)]});
  }
  return scenario;
}

class Searcher {
 public:
  explicit Searcher(Search search) : search_(search) {}

  std::optional<std::vector<vesk::Node*>> FindPath(vesk::AStarGrid& grid, Cell from, Cell to) {
    vesk::Node* start = grid.GetNodeFromPosition(from.first, from.second);
    vesk::Node* target = grid.GetNodeFromPosition(to.first, to.second);
    switch (search_) {
      case Search::kAStar:
        return vesk::AStar::FindPath(start, target, grid, false);
      case Search::kTextbook:
        return textbook_.FindPath(start, target, grid);
      case Search::kList:
        return vesktest::ReferenceAStar::FindPath(start, target, grid, false);
    }
    return std::nullopt;
  }

 private:
  Search search_;
  vesktest::TextbookAStar textbook_;
};

// The searches agree on every query, and every query has a path; the mean
// number of steps of the paths.
double CheckQueries(Scenario& scenario, Search search) {
  Searcher searcher(search);
  Searcher reference(Search::kAStar);
  std::size_t steps = 0;
  for (const auto& [from, to] : scenario.queries) {
    const auto path = searcher.FindPath(*scenario.grid, from, to);
    if (!path) throw std::logic_error("a benchmark query found no path");
    if (path != reference.FindPath(*scenario.grid, from, to)) {
      throw std::logic_error("the searches found different paths");
    }
    steps += path->size();
  }
  return static_cast<double>(steps) / static_cast<double>(scenario.queries.size());
}

void Run(benchmark::State& state, Scenario scenario, Search search) {
  const double meanSteps = CheckQueries(scenario, search);
  Searcher searcher(search);
  std::size_t next = 0;
  for (auto _ : state) {
    const auto& [from, to] = scenario.queries[next++ % scenario.queries.size()];
    const auto path = searcher.FindPath(*scenario.grid, from, to);
    benchmark::DoNotOptimize(path->data());
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["path"] = benchmark::Counter(meanSteps);
}

void BM_Dungeon51(benchmark::State& state, bool maze, Search search) {
  Run(state, Dungeon(maze, 7), search);
}
BENCHMARK_CAPTURE(BM_Dungeon51, cave_astar, false, Search::kAStar)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Dungeon51, cave_textbook, false, Search::kTextbook)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Dungeon51, cave_list, false, Search::kList)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Dungeon51, maze_astar, true, Search::kAStar)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Dungeon51, maze_textbook, true, Search::kTextbook)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Dungeon51, maze_list, true, Search::kList)->Unit(benchmark::kMicrosecond);

void BM_CellsCornerToCorner(benchmark::State& state, int size, Search search) {
  Run(state, CornerToCorner(size, BlockedCells(size)), search);
}
BENCHMARK_CAPTURE(BM_CellsCornerToCorner, 256_astar, 256, Search::kAStar)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CellsCornerToCorner, 256_textbook, 256, Search::kTextbook)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CellsCornerToCorner, 256_list, 256, Search::kList)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CellsCornerToCorner, 1024_astar, 1024, Search::kAStar)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CellsCornerToCorner, 1024_textbook, 1024, Search::kTextbook)
    ->Unit(benchmark::kMillisecond);

void BM_WallsFarthestApart(benchmark::State& state, int size, Search search) {
  Run(state, FarthestApart(size, WallSegments(size)), search);
}
BENCHMARK_CAPTURE(BM_WallsFarthestApart, 256_astar, 256, Search::kAStar)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WallsFarthestApart, 256_textbook, 256, Search::kTextbook)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WallsFarthestApart, 256_list, 256, Search::kList)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WallsFarthestApart, 1024_astar, 1024, Search::kAStar)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WallsFarthestApart, 1024_textbook, 1024, Search::kTextbook)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
