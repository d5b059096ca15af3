// Paths per second of AStar::FindPath against the literal list search it
// replaced (tests/vesk/world/ReferenceAStar.h), on 51 x 51 generated dungeons
// and on 256 x 256 and 1024 x 1024 grids with random obstacles and
// corner-to-corner queries. The list search takes minutes at 1024 x 1024 and
// is left out there.
#include <benchmark/benchmark.h>

#include <memory>
#include <queue>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "vesk/world/AStar.h"
#include "vesk/world/DungeonGenerator.h"
#include "vesk/world/ReferenceAStar.h"

namespace {

using Cell = std::pair<int, int>;

struct Scenario {
  std::unique_ptr<vesk::AStarGrid> grid;
  std::vector<std::pair<Cell, Cell>> queries;
};

// Walkable cells reachable from `from`, by breadth-first search.
std::vector<Cell> Reachable(vesk::AStarGrid& grid, Cell from) {
  std::vector<char> seen(grid.GetNodes().size(), 0);
  std::vector<Cell> found;
  std::queue<Cell> queue;
  queue.push(from);
  seen[static_cast<std::size_t>(from.first + from.second * grid.sizeX())] = 1;
  while (!queue.empty()) {
    const Cell cell = queue.front();
    queue.pop();
    found.push_back(cell);
    for (vesk::Node* next :
         grid.GetConnections(*grid.GetNodeFromPosition(cell.first, cell.second))) {
      const std::size_t index = static_cast<std::size_t>(next->m_x + next->m_y * grid.sizeX());
      if (next->walkable() && !seen[index]) {
        seen[index] = 1;
        queue.push({next->m_x, next->m_y});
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
    const std::size_t index = static_cast<std::size_t>(node.m_x + node.m_y * grid.sizeX());
    if (!node.walkable() || covered[index]) continue;
    std::vector<Cell> area = Reachable(grid, {node.m_x, node.m_y});
    for (const Cell& cell : area) {
      covered[static_cast<std::size_t>(cell.first + cell.second * grid.sizeX())] = 1;
    }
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

enum ObstacleKind { kCells = 0, kWalls = 1 };

// Random obstacles: single cells (30 % blocked) or straight wall segments
// (about 25 % blocked), which make the search go round; one long query from
// near one corner to near the other.
Scenario Obstacles(int size, ObstacleKind kind) {
  std::mt19937 random(static_cast<unsigned>(size));
  std::vector<vesk::MetaType> terrain(static_cast<std::size_t>(size) * size, vesk::MetaType::None);
  if (kind == kCells) {
    std::bernoulli_distribution block(0.3);
    for (vesk::MetaType& cell : terrain) {
      cell = block(random) ? vesk::MetaType::Block : vesk::MetaType::None;
    }
  } else {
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
  }
  Scenario scenario{std::make_unique<vesk::AStarGrid>(size, size, terrain), {}};
  const std::vector<Cell> area = LargestArea(*scenario.grid);
  scenario.queries.push_back({NearestTo(area, {0, 0}), NearestTo(area, {size - 1, size - 1})});
  return scenario;
}

// Generated 51 x 51 levels with random pairs of walkable cells.
Scenario Dungeon(bool maze, int seed) {
  engine::Random::InitState(seed);
  vesk::DungeonGenerator generator;
  if (maze) {
    generator.GenerateRoomsAndMaze(51, 51);
  } else {
    generator.Generate(51, 51, "cave");
  }
  Scenario scenario{std::make_unique<vesk::AStarGrid>(generator.GetGrid()), {}};
  std::vector<Cell> walkable;
  for (const vesk::Node& node : scenario.grid->GetNodes()) {
    if (node.walkable()) walkable.push_back({node.m_x, node.m_y});
  }
  const std::vector<Cell> reachable = Reachable(*scenario.grid, walkable.front());
  std::mt19937 random(static_cast<unsigned>(seed));
  std::uniform_int_distribution<std::size_t> pick(0, reachable.size() - 1);
  for (int i = 0; i < 64; ++i) {
    scenario.queries.push_back({reachable[pick(random)], reachable[pick(random)]});
  }
  return scenario;
}

template <typename Find>
void RunQueries(benchmark::State& state, Scenario& scenario, Find find) {
  vesk::AStarGrid& grid = *scenario.grid;
  std::size_t next = 0;
  for (auto _ : state) {
    const auto& [from, to] = scenario.queries[next++ % scenario.queries.size()];
    const auto path = find(grid.GetNodeFromPosition(from.first, from.second),
                           grid.GetNodeFromPosition(to.first, to.second), grid, false);
    if (!path) throw std::logic_error("a benchmark query found no path");
    benchmark::DoNotOptimize(path->data());
  }
  state.SetItemsProcessed(state.iterations());
}

const auto kHeap = [](vesk::Node* s, vesk::Node* t, vesk::AStarGrid& g, bool last) {
  return vesk::AStar::FindPath(s, t, g, last);
};
const auto kList = [](vesk::Node* s, vesk::Node* t, vesk::AStarGrid& g, bool last) {
  return vesktest::ReferenceAStar::FindPath(s, t, g, last);
};

void BM_Dungeon51(benchmark::State& state) {
  Scenario scenario = Dungeon(state.range(0) == 1, 7);
  if (state.range(1) == 0) {
    RunQueries(state, scenario, kHeap);
  } else {
    RunQueries(state, scenario, kList);
  }
}
// Args: (maze?, list search?)
BENCHMARK(BM_Dungeon51)
    ->ArgNames({"maze", "list"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_Obstacles(benchmark::State& state) {
  Scenario scenario =
      Obstacles(static_cast<int>(state.range(0)), static_cast<ObstacleKind>(state.range(1)));
  if (state.range(2) == 0) {
    RunQueries(state, scenario, kHeap);
  } else {
    RunQueries(state, scenario, kList);
  }
}
// Args: (size, walls?, list search?)
BENCHMARK(BM_Obstacles)
    ->ArgNames({"size", "walls", "list"})
    ->Args({256, kCells, 0})
    ->Args({256, kCells, 1})
    ->Args({256, kWalls, 0})
    ->Args({256, kWalls, 1})
    ->Args({1024, kCells, 0})
    ->Args({1024, kWalls, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
