#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "vesk/world/MetaType.h"
#include "vesk/world/TiledPolygons.h"

namespace vesk {

// A polygon index built from a grid of region ids: each region is one
// polygon, and regions whose cells touch side by side are neighbours.
// Routes avoid blocked regions between the ends and prefer land: fewest sea
// regions first, then fewest regions.
class RegionPolygons : public TiledPolygons {
 public:
  // `regionIds` holds one id per cell at x + y * sizeX; "" marks a cell that
  // belongs to no polygon. Every id needs an entry in `terrain`.
  RegionPolygons(int sizeX, int sizeY, const std::vector<std::string>& regionIds,
                 const std::map<std::string, MetaType>& terrain);

  std::optional<std::vector<std::string>> ConnectionPolygons(int x1, int y1, int x2,
                                                             int y2) const override;
  // Block for an unknown id.
  MetaType PolygonType(const std::string& id) const override;
  std::string PolygonIdOf(int x, int y) const override;

 private:
  int PolygonAt(int x, int y) const;
  std::vector<std::string> Route(int from, int to) const;

  int sizeX_;
  int sizeY_;
  std::vector<int> cellPolygon_;  // -1 for no polygon
  std::vector<std::string> ids_;
  std::vector<MetaType> types_;
  std::vector<std::vector<int>> neighbours_;  // ascending
};

}  // namespace vesk
