/*
 * Builds small region maps from text and checks the routes found between their cells, the terrain
 * rules behind them and the errors for ids that do not fit. The route tests go through Regions,
 * which turns letters into one id per cell and pairs them with the shared terrain table. A route
 * is an optional list of region ids: nullopt means an end lies in no region, while an empty list
 * means both ends are valid but nothing passable joins them.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/ExpectError.h"
#include "vesk/world/RegionPolygons.h"

namespace vesk {
namespace {

// One letter per cell, row by row; '-' is a cell outside every polygon.
RegionPolygons Regions(const std::vector<std::string>& rows,
                       const std::map<std::string, MetaType>& terrain) {
  std::vector<std::string> ids;
  for (const std::string& row : rows) {
    // Cells are appended in x order within y, and the width comes from the first row alone, so
    // rows must be equally long and there must be at least one.
    for (char c : row) ids.push_back(c == '-' ? std::string() : std::string(1, c));
  }
  return RegionPolygons(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), ids,
                        terrain);
}

const std::map<std::string, MetaType> kTerrain = {
    {"a", MetaType::None}, {"b", MetaType::None}, {"c", MetaType::None}, {"d", MetaType::None},
    {"s", MetaType::Sea},  {"t", MetaType::Sea},  {"x", MetaType::Block}};

TEST(RegionPolygonsTest, RoutesRunThroughNeighbouringRegions) {
  const RegionPolygons regions = Regions({"aab", "-cb", "ccd"}, kTerrain);
  struct Case {
    int x1, y1, x2, y2;
    std::optional<std::vector<std::string>> route;
  };
  // From a to d the ways over b and over c are equally long, so the second case also pins which
  // one wins.
  const std::vector<Case> cases = {
      {0, 0, 1, 0, std::vector<std::string>{"a"}},
      {0, 0, 2, 2, std::vector<std::string>{"a", "b", "d"}},
      {2, 2, 0, 2, std::vector<std::string>{"d", "c"}},
      {0, 1, 0, 0, std::nullopt},  // no polygon
      {0, 0, 3, 0, std::nullopt},  // outside
  };
  for (const Case& c : cases) {
    EXPECT_EQ(regions.ConnectionPolygons(c.x1, c.y1, c.x2, c.y2), c.route)
        << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
  }
  EXPECT_EQ(regions.PolygonIdOf(2, 1), "b");
  EXPECT_EQ(regions.PolygonIdOf(0, 1), "");
  EXPECT_EQ(regions.PolygonIdOf(-1, 0), "");
}

TEST(RegionPolygonsTest, RoutesPreferLandAndAvoidBlockedRegions) {
  const RegionPolygons regions = Regions(
      {
          "asssb",
          "axxxb",
          "accdb",
      },
      kTerrain);
  // Over the sea is shorter, but the land way round is taken.
  EXPECT_EQ(regions.ConnectionPolygons(0, 0, 4, 0), (std::vector<std::string>{"a", "c", "d", "b"}));
  const RegionPolygons island = Regions({"axb", "axb", "sxt"}, kTerrain);
  // The blocked column x cuts a from b, yet the next check shows that x can still be the end of a
  // route.
  EXPECT_EQ(island.ConnectionPolygons(0, 0, 2, 0), std::vector<std::string>{});
  EXPECT_EQ(island.ConnectionPolygons(0, 0, 1, 0), (std::vector<std::string>{"a", "x"}));
  EXPECT_EQ(island.PolygonType("s"), MetaType::Sea);
  EXPECT_EQ(island.PolygonType("c"), MetaType::Block);  // not on this map
}

TEST(RegionPolygonsTest, RefusesIdsThatDoNotFitTheGrid) {
  struct Case {
    int sizeX, sizeY;
    std::vector<std::string> ids;
    const char* message;
  };
  // The zero-size cases pass no ids, which matches 0 cells, so the count check alone would not
  // catch them.
  const std::vector<Case> cases = {
      {2, 2, {"a", "a", "a"}, "Region ids hold 3 cells, the grid has 4"},
      {2, 1, {"a", "q"}, "Region 'q' has no terrain"},
      {0, 1, {}, "Size x is less than 1"},
      {1, 0, {}, "Size y is less than 1"},
  };
  for (const Case& c : cases) {
    vesktest::ExpectError<std::invalid_argument>(
        [&] { RegionPolygons regions(c.sizeX, c.sizeY, c.ids, kTerrain); }, c.message);
  }
}

}  // namespace
}  // namespace vesk
