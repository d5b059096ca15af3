/*
 * Turns maps drawn as text into terrain, dungeon tiles or a path-finding grid, and turns nodes
 * found on a grid back into plain cells. Cells compare by value, so an expected path can be
 * written as coordinates. The width comes from the first row, so a drawing needs at least one row
 * and rows of equal length.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vesk/world/AStarGrid.h"
#include "vesk/world/Grid.h"
#include "vesk/world/MetaType.h"
#include "vesk/world/Node.h"
#include "vesk/world/TileType.h"
#include "vesk/world/TiledPolygons.h"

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

// A path-finding grid of the drawing, vertical offsets as drawn.
inline vesk::AStarGrid Terrain(const std::vector<std::string>& rows,
                               std::shared_ptr<const vesk::TiledPolygons> polygons = nullptr) {
  const std::vector<vesk::MetaType> terrain = TerrainOf(rows);
  return vesk::AStarGrid(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), terrain,
                         std::move(polygons));
}

struct Cell {
  int x, y;
  bool operator==(const Cell&) const = default;
};

// A null node becomes nullopt, so a failed lookup can be compared like any other result.
inline std::optional<Cell> CellOf(const vesk::Node* node) {
  if (!node) return std::nullopt;
  return Cell{node->m_x, node->m_y};
}

inline std::vector<Cell> CellsOf(const std::vector<vesk::Node*>& nodes) {
  std::vector<Cell> cells;
  // The nodes are read unchecked, so none may be null.
  for (const vesk::Node* node : nodes) cells.push_back({node->m_x, node->m_y});
  return cells;
}

inline std::optional<std::vector<Cell>> CellsOf(
    const std::optional<std::vector<vesk::Node*>>& path) {
  if (!path) return std::nullopt;
  // The vector overload has to stay above this one. Without it in sight the call would find only
  // itself, wrap the vector in an optional again and recurse without end.
  return CellsOf(*path);
}

}  // namespace vesktest
