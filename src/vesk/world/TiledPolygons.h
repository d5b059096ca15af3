#pragma once

#include <optional>
#include <string>
#include <vector>

#include "vesk/world/MetaType.h"

namespace vesk {

// The map-import layer's index of named regions, as path finding needs it.
class TiledPolygons {
 public:
  virtual ~TiledPolygons() = default;

  // The polygon ids from the first cell's polygon to the second's, in order;
  // null when a cell has no polygon, empty when no route exists.
  virtual std::optional<std::vector<std::string>> ConnectionPolygons(int x1, int y1, int x2,
                                                                     int y2) const = 0;
  virtual MetaType PolygonType(const std::string& id) const = 0;
  // The empty string for a cell outside every polygon.
  virtual std::string PolygonIdOf(int x, int y) const = 0;
};

}  // namespace vesk
