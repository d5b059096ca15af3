/*
 * Keeps a tile grid together with its size and its listeners, and gives generators the shared
 * steps for writing and searching it. SetTile goes through Fill, which writes a cell before it
 * raises the event for it, while MutableData hands out the grid itself and so bypasses the event.
 * BuriedWalls and FindBoxSlots only read the map: the first returns the cells for RemoveExtraWalls
 * to clear, the second marks its accepted cells on a private copy.
 */
#include "vesk/world/DungenonMap.h"

#include <algorithm>

#include "vesk/world/Direction.h"

namespace vesk {

DungenonMap::DungenonMap(CellEvents cellEvents) : cellEvents_(cellEvents) {}

void DungenonMap::AddDungenonDataChangedListener(DataChangedListener listener) {
  dungenonDataChangedEvent_.push_back(std::move(listener));
}

bool DungenonMap::CanEmitDungenonDataChangedEvent() const {
  return canEmitDungenonDataChangedEvent_;
}

void DungenonMap::EmitDungenonDataChanged() {
  canEmitDungenonDataChangedEvent_ = true;
  for (const DataChangedListener& listener : dungenonDataChangedEvent_) {
    listener(0, 0, Item(0, 0));
  }
}

const Grid<TileType>& DungenonMap::DungenonData() const { return dungenonData_; }

int DungenonMap::DungenonWidth() const { return dungenonWidth_; }

int DungenonMap::DungenonHeight() const { return dungenonHeight_; }

TileType DungenonMap::Item(int x, int y) const { return dungenonData_.GetItem(x, y); }

TileType DungenonMap::Item(const Vector2Int& position) const {
  return Item(position.x, position.y);
}

// BuriedWalls returns its full list before the first cell is opened, so opening one wall can't
// save its neighbours. On a 3 x 3 map of walls all nine cells become Empty; testing while writing
// would keep (0, 1) once (0, 0) was open.
void DungenonMap::RemoveExtraWalls() {
  for (const Vector2Int& cell : BuriedWalls(dungenonData_)) {
    SetTile(cell, TileType::Empty);
  }
}

std::vector<Vector2Int> DungenonMap::BuriedWalls(const Grid<TileType>& tiles) {
  const auto isWallOrOutside = [&tiles](const Vector2Int& cell) {
    const bool inMap =
        cell.x >= 0 && cell.x < tiles.SizeX() && cell.y >= 0 && cell.y < tiles.SizeY();
    return !inMap || tiles.GetItem(cell.x, cell.y) == TileType::Wall;
  };
  std::vector<Vector2Int> buried;
  for (int x = 0; x < tiles.SizeX(); ++x) {
    for (int y = 0; y < tiles.SizeY(); ++y) {
      const Vector2Int cell(x, y);
      if (tiles.GetItem(x, y) == TileType::Wall &&
          std::all_of(Direction::ALL.begin(), Direction::ALL.end(),
                      [&](const Vector2Int& d) { return isWallOrOutside(cell + d); })) {
        buried.push_back(cell);
      }
    }
  }
  return buried;
}

void DungenonMap::Resize(int width, int height) {
  dungenonWidth_ = width;
  dungenonHeight_ = height;
  // SetSize throws for a side below 1, so such a map gets a fresh unsized grid, whose reads give
  // the default tile.
  if (width > 0 && height > 0) {
    dungenonData_.SetSize(width, height, TileType::Empty);
  } else {
    dungenonData_ = Grid<TileType>();
  }
}

void DungenonMap::SetTile(const Vector2Int& cell, TileType tile) {
  Fill(RectInt(cell.x, cell.y, 1, 1), tile);
}

void DungenonMap::Fill(const RectInt& rect, TileType tile) {
  // Decided once for the whole rectangle, so a listener that changes the listeners or the flag
  // doesn't alter this choice midway.
  const bool emit = cellEvents_ == CellEvents::AfterEmit && canEmitDungenonDataChangedEvent_ &&
                    !dungenonDataChangedEvent_.empty();
  for (int x = rect.X; x < rect.Right(); ++x) {
    for (int y = rect.Y; y < rect.Bottom(); ++y) {
      dungenonData_.SetItem(x, y, tile);
      if (emit) {
        for (const DataChangedListener& listener : dungenonDataChangedEvent_) {
          listener(x, y, tile);
        }
      }
    }
  }
}

Grid<TileType>& DungenonMap::MutableData() { return dungenonData_; }

std::vector<DungenonMap::BoxSlot> DungenonMap::FindBoxSlots(const BoxSlotTest& isSlot) const {
  Grid<TileType> copy = dungenonData_;
  const auto tile = [&copy](const Vector2Int& cell) { return copy.GetItem(cell.x, cell.y); };
  const auto nearItem = [&tile](const Vector2Int& cell) {
    return tile(cell) == TileType::Item ||
           std::any_of(Direction::ALL.begin(), Direction::ALL.end(),
                       [&](const Vector2Int& d) { return tile(cell + d) == TileType::Item; });
  };
  std::vector<BoxSlot> slots;
  // The outermost ring is left out, so each tested cell has its neighbours inside the map; a map
  // under 3 wide or high yields no slots.
  for (int x = 1; x <= dungenonWidth_ - 2; ++x) {
    for (int y = 1; y <= dungenonHeight_ - 2; ++y) {
      const Vector2Int cell(x, y);
      if (nearItem(cell)) {
        continue;
      }
      const int openSides = static_cast<int>(
          std::count_if(Direction::CARDINAL.begin(), Direction::CARDINAL.end(),
                        [&](const Vector2Int& d) { return IsOpenTile(tile(cell + d)); }));
      if (isSlot(copy, cell, openSides)) {
        slots.push_back({cell, openSides});
        // Marking the copy is what keeps slots apart: once (1, 1) is accepted, nearItem skips (1,
        // 2). The scan order therefore decides which of two adjoining candidates wins.
        copy.SetItem(x, y, TileType::Item);
      }
    }
  }
  return slots;
}

std::string DungenonMap::SizeText(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

}  // namespace vesk
