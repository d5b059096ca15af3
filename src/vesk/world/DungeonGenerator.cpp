/*
 * Builds a level into the one grid_ member and returns a reference to it, so a later call rewrites
 * what earlier callers still hold. A routine sizes the grid, writes its tiles and only then
 * rebuilds the slot lists, because writing a tile drops that cell from the lists. The random
 * routines work in a local generator first and copy its tiles over.
 */
#include "vesk/world/DungeonGenerator.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "vesk/world/RandomDungenon.h"
#include "vesk/world/RandomLevelGenerator.h"

namespace vesk {
namespace {

// Doors are plain floor on the level grid.
TileType AsLevelTile(TileType tile) { return tile == TileType::Door ? TileType::Floor : tile; }

// The grid must already have the size of `tiles`, since SetItem ignores cells outside it.
void CopyTiles(DungenonGrid& grid, const Grid<TileType>& tiles) {
  for (int x = 0; x < tiles.SizeX(); ++x) {
    for (int y = 0; y < tiles.SizeY(); ++y) {
      grid.SetItem(x, y, AsLevelTile(tiles.GetItem(x, y)));
    }
  }
}

}  // namespace

bool DungeonGenerator::IgnoreCaseLess::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char l, char r) {
    // The cast matters because std::toupper is undefined for negative char values other than EOF.
    return std::toupper(static_cast<unsigned char>(l)) <
           std::toupper(static_cast<unsigned char>(r));
  });
}

DungenonGrid& DungeonGenerator::Generate(int sizeX, int sizeY, std::string_view algorithm) {
  // The table is filled on the first call. Its comparator ignores case, so "Square" finds this
  // entry too.
  if (functors_.empty()) {
    functors_.emplace("square", &DungeonGenerator::GenerateSquare);
  }
  const auto routine = functors_.find(std::string(algorithm));
  if (routine != functors_.end()) {
    routine->second(*this, sizeX, sizeY);
  } else {
    GenerateRandomLevel(sizeX, sizeY);
  }
  return grid_;
}

void DungeonGenerator::GenerateSquare(int sizeX, int sizeY) {
  grid_.SetSize(sizeX, sizeY, TileType::Floor);
  // Must come before UpdateBoxSlotsWaitingFor, which makes slots only in square mode.
  grid_.SetSquare(true);
  for (int i = 0; i < sizeX; ++i) {
    grid_.SetItem(i, 0, TileType::Wall);
    grid_.SetItem(i, sizeY - 1, TileType::Wall);
  }
  for (int i = 0; i < sizeY; ++i) {
    grid_.SetItem(0, i, TileType::Wall);
    grid_.SetItem(sizeX - 1, i, TileType::Wall);
  }
  grid_.UpdateBoxSlotsWaitingFor();
  grid_.UpdateEmptySlots();
}

void DungeonGenerator::GenerateRandomLevel(int sizeX, int sizeY) {
  // Generated before the grid is touched, so a refused size loses nothing.
  Grid<TileType>::RequireSize(sizeX, sizeY);
  RandomLevelGenerator generator;
  static constexpr std::array<float, 4> kDirectionChance = {0.2f, 0.3f, 0.25f, 0.25f};
  generator.SetDirectionChance(kDirectionChance);
  generator.Generate(sizeX, sizeY);
  grid_.SetSize(sizeX, sizeY, TileType::Empty);
  CopyTiles(grid_, generator.DungenonData());
  // The grid shares the generator's lists through shared pointers, so they outlive the local
  // generator.
  grid_.UpdateBoxSlotsWaitingFor(generator.BoxSlotsWaitingFor());
  grid_.UpdateEmptySlots();
}

void DungeonGenerator::GenerateRoomsAndMaze(int sizeX, int sizeY) {
  // RandomDungenon accepts a side of 0 but grid_ does not, so the size is checked before any work.
  Grid<TileType>::RequireSize(sizeX, sizeY);
  RandomDungenon generator;
  // The upper bound is excluded: this asks for 2, 3 or 4 rooms.
  generator.RandomRooms(2, 5);
  generator.SetWindingPercent(15);
  generator.SetExtraConnectorChance(20);
  generator.Generate(sizeX, sizeY);
  grid_.SetSize(sizeX, sizeY, TileType::Empty);
  CopyTiles(grid_, generator.DungenonData());
  grid_.UpdateEmptySlots();
}

DungenonGrid& DungeonGenerator::GetGrid() { return grid_; }

}  // namespace vesk
