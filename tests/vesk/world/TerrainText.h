#pragma once

#include <string>
#include <vector>

#include "vesk/world/Grid.h"
#include "vesk/world/MetaType.h"
#include "vesk/world/TileType.h"

namespace vesktest {

// Maps drawn in text, row y = rows[y]: '.' land, '#' blocked, '~' sea.
inline std::vector<vesk::MetaType> TerrainOf(const std::vector<std::string>& rows) {
  std::vector<vesk::MetaType> terrain;
  for (const std::string& row : rows) {
    for (char c : row) {
      terrain.push_back(c == '#'   ? vesk::MetaType::Block
                        : c == '~' ? vesk::MetaType::Sea
                                   : vesk::MetaType::None);
    }
  }
  return terrain;
}

// The same drawing as dungeon tiles: '#' wall, anything else floor.
inline vesk::Grid<vesk::TileType> TilesOf(const std::vector<std::string>& rows) {
  vesk::Grid<vesk::TileType> tiles;
  tiles.SetSize(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()),
                vesk::TileType::Empty);
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      tiles.SetItem(static_cast<int>(x), static_cast<int>(y),
                    rows[y][x] == '#' ? vesk::TileType::Wall : vesk::TileType::Floor);
    }
  }
  return tiles;
}

}  // namespace vesktest
