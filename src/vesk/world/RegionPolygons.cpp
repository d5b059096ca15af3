/*
 * Turns a grid of region ids into a graph of polygons and finds routes through it. The constructor
 * gives each id an index, which ids_, types_ and neighbours_ share and cellPolygon_ stores for
 * each cell, and nothing changes after that. Queries on cells go through PolygonAt to such an
 * index, and ConnectionPolygons hands two of them to Route, which searches the graph and turns the
 * indices back into ids.
 */
#include "vesk/world/RegionPolygons.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <queue>
#include <stdexcept>
#include <tuple>

namespace vesk {

RegionPolygons::RegionPolygons(int sizeX, int sizeY, const std::vector<std::string>& regionIds,
                               const std::map<std::string, MetaType>& terrain)
    : sizeX_(sizeX), sizeY_(sizeY) {
  // Both sizes are checked before the product below, where a negative one would turn into a huge
  // unsigned number.
  if (sizeX < 1) {
    throw std::invalid_argument("Size x is less than 1");
  }
  if (sizeY < 1) {
    throw std::invalid_argument("Size y is less than 1");
  }
  const std::size_t cells = static_cast<std::size_t>(sizeX) * static_cast<std::size_t>(sizeY);
  if (regionIds.size() != cells) {
    throw std::invalid_argument("Region ids hold " + std::to_string(regionIds.size()) +
                                " cells, the grid has " + std::to_string(cells));
  }
  // Indices follow the order in which ids first appear in the grid. Terrain is looked up only for
  // ids in use, so surplus entries there are ignored.
  std::map<std::string, int> indexOfId;
  for (const std::string& id : regionIds) {
    if (id.empty() || indexOfId.contains(id)) {
      continue;
    }
    const auto type = terrain.find(id);
    if (type == terrain.end()) {
      throw std::invalid_argument("Region '" + id + "' has no terrain");
    }
    indexOfId.emplace(id, static_cast<int>(ids_.size()));
    ids_.push_back(id);
    types_.push_back(type->second);
  }
  cellPolygon_.reserve(cells);
  for (const std::string& id : regionIds) {
    cellPolygon_.push_back(id.empty() ? -1 : indexOfId.at(id));
  }
  neighbours_.resize(ids_.size());
  // Cells without a polygon and pairs inside one region make no link; any other pair is entered on
  // both sides.
  const auto link = [this](int a, int b) {
    if (a >= 0 && b >= 0 && a != b) {
      neighbours_[static_cast<std::size_t>(a)].push_back(b);
      neighbours_[static_cast<std::size_t>(b)].push_back(a);
    }
  };
  // Looking only right and down meets each pair of touching cells once.
  for (int y = 0; y < sizeY; ++y) {
    for (int x = 0; x < sizeX; ++x) {
      if (x + 1 < sizeX) link(PolygonAt(x, y), PolygonAt(x + 1, y));
      if (y + 1 < sizeY) link(PolygonAt(x, y), PolygonAt(x, y + 1));
    }
  }
  // A border five cells long has entered the same neighbour five times; one is kept. The sorted
  // order also fixes the order in which Route tries neighbours.
  for (std::vector<int>& list : neighbours_) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
  }
}

int RegionPolygons::PolygonAt(int x, int y) const {
  if (x < 0 || x >= sizeX_ || y < 0 || y >= sizeY_) {
    return -1;
  }
  return cellPolygon_[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * sizeX_];
}

// No value means that an end lies on no polygon, while an empty list means that no route exists.
// Two cells of one polygon give a list with just its id.
std::optional<std::vector<std::string>> RegionPolygons::ConnectionPolygons(int x1, int y1, int x2,
                                                                           int y2) const {
  const int from = PolygonAt(x1, y1);
  const int to = PolygonAt(x2, y2);
  if (from < 0 || to < 0) {
    return std::nullopt;
  }
  return Route(from, to);
}

// Dijkstra's search over pairs compared sea count first: six land polygons (0, 6) beat three with
// one sea among them (1, 3). Both ends are counted in the cost.
std::vector<std::string> RegionPolygons::Route(int from, int to) const {
  // Cost of reaching a polygon: (sea polygons on the way, polygons on the way).
  using Cost = std::pair<int, int>;
  using Entry = std::tuple<Cost, int>;
  constexpr Cost kUnreached = {std::numeric_limits<int>::max(), 0};
  std::vector<Cost> best(ids_.size(), kUnreached);
  std::vector<int> previous(ids_.size(), -1);
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
  const auto seaCount = [this](int polygon) {
    return types_[static_cast<std::size_t>(polygon)] == MetaType::Sea ? 1 : 0;
  };
  best[static_cast<std::size_t>(from)] = {seaCount(from), 1};
  queue.emplace(best[static_cast<std::size_t>(from)], from);
  while (!queue.empty()) {
    const auto [cost, polygon] = queue.top();
    queue.pop();
    // A cheaper way was found after this entry was queued, so the entry is stale.
    if (cost != best[static_cast<std::size_t>(polygon)]) {
      continue;
    }
    // Each step raises the cost, so the first current entry for the target is already the
    // cheapest.
    if (polygon == to) {
      break;
    }
    for (int next : neighbours_[static_cast<std::size_t>(polygon)]) {
      // A blocked polygon may be the target but is never passed through. The start is not tested,
      // so a route may also begin on one.
      if (next != to && types_[static_cast<std::size_t>(next)] == MetaType::Block) {
        continue;
      }
      const Cost reached = {cost.first + seaCount(next), cost.second + 1};
      // Strictly less, so among equal costs the way found first stays.
      if (reached < best[static_cast<std::size_t>(next)]) {
        best[static_cast<std::size_t>(next)] = reached;
        previous[static_cast<std::size_t>(next)] = polygon;
        queue.emplace(reached, next);
      }
    }
  }
  if (best[static_cast<std::size_t>(to)] == kUnreached) {
    return {};
  }
  std::vector<std::string> route;
  // The start keeps -1 as its predecessor, which ends the walk back.
  for (int polygon = to; polygon != -1; polygon = previous[static_cast<std::size_t>(polygon)]) {
    route.push_back(ids_[static_cast<std::size_t>(polygon)]);
  }
  std::reverse(route.begin(), route.end());
  return route;
}

MetaType RegionPolygons::PolygonType(const std::string& id) const {
  const auto found = std::find(ids_.begin(), ids_.end(), id);
  return found == ids_.end() ? MetaType::Block
                             : types_[static_cast<std::size_t>(found - ids_.begin())];
}

std::string RegionPolygons::PolygonIdOf(int x, int y) const {
  const int polygon = PolygonAt(x, y);
  return polygon < 0 ? std::string() : ids_[static_cast<std::size_t>(polygon)];
}

}  // namespace vesk
