/*
 * Keeps a level's tiles together with three pools of candidate cells: for boxes, for monsters and
 * empty ones. The Update methods fill the box and empty pools, and handing out a box outside
 * square mode moves its open neighbours into a monster pool. SetItem takes a cell out of the pools
 * when its tile changes but adds none, so UpdateEmptySlots has to run after the tiles are laid.
 * The Random methods draw cells from the pools and leave the tiles as they are.
 */
#include "vesk/world/DungenonGrid.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "vesk/world/Direction.h"
#include "vesk/world/DungenonMap.h"
#include "vesk/world/RandomX.h"

namespace vesk {

void DungenonGrid::SetSquare(bool square) {
  isSquare_ = square;
  // Containers that already exist are kept with their cells, and leaving square mode does not drop
  // them.
  if (square && !monsterSlotsWaitFor_) {
    monsterSlotsWaitFor_.emplace(4);
  }
}

bool DungenonGrid::IsSquare() const { return isSquare_; }

void DungenonGrid::UpdateBoxSlotsWaitingFor(std::span<const HPVectorContainer> collect) {
  std::vector<HPVectorContainer> boxes;
  for (const HPVectorContainer& container : collect) {
    boxes.push_back(HPVectorContainer::SharingListsOf(container));
  }
  boxSlotsWaitFor_ = std::move(boxes);
  // One empty monster container per box container, replacing the earlier ones: three box
  // containers serve levels 0 to 2.
  monsterSlotsWaitFor_.emplace(collect.size());
}

void DungenonGrid::UpdateBoxSlotsWaitingFor() {
  if (!isSquare_) {
    return;
  }
  HPVectorContainer lattice;
  const int y0 = RandomX::Next(1, sizeY_ - 1);
  std::vector<int> rows;
  // Steps of two from a random start, first down, then up. With sizeY_ 9 and y0 4 the rows are 4,
  // 2, 6. Each row draws its own start, and as rows and cells are both two apart, no two lattice
  // cells touch, even diagonally. The order matters because square mode takes boxes with First.
  for (int y = y0; y >= 1; y -= 2) rows.push_back(y);
  for (int y = y0 + 2; y <= sizeY_ - 2; y += 2) rows.push_back(y);
  for (int y : rows) {
    const int x0 = RandomX::Next(1, sizeX_ - 1);
    for (int x = x0; x >= 1; x -= 2) lattice.Add(Vector2Int(x, y));
    for (int x = x0 + 2; x <= sizeX_ - 2; x += 2) lattice.Add(Vector2Int(x, y));
  }
  boxSlotsWaitFor_.emplace();
  boxSlotsWaitFor_->push_back(std::move(lattice));
}

void DungenonGrid::UpdateEmptySlots() {
  // Rebuilt from the tiles, so a cell drawn earlier returns if its tile is still open.
  emptySlots_.Clear();
  for (int x = 1; x <= sizeX_ - 2; ++x) {
    for (int y = 0; y <= sizeY_ - 2; ++y) {
      if (IsOpenTile(GetItem(x, y))) {
        emptySlots_.Add(Vector2Int(x, y));
      }
    }
  }
}

void DungenonGrid::SetItem(int x, int y, const TileType& value) {
  if (!Validate(x, y)) {
    return;
  }
  const Vector2Int cell(x, y);
  // Read before the write, since the tile being replaced decides which pools can hold the cell.
  const TileType old = GetItem(x, y);
  Grid<TileType>::SetItem(x, y, value);
  if (IsOpenTile(old)) {
    RemoveFrom(monsterSlotsWaitFor_, cell);
    RemoveFrom(boxSlotsWaitFor_, cell);
    emptySlots_.Remove(cell);
  } else if (old == TileType::Wall) {
    RemoveFrom(boxSlotsWaitFor_, cell);
  }
  // Needed for cells that were neither open nor wall, which both branches above pass over.
  if (value == TileType::StairsDown) {
    RemoveFrom(boxSlotsWaitFor_, cell);
  }
}

void DungenonGrid::RemoveFrom(std::optional<std::vector<HPVectorContainer>>& containers,
                              const Vector2Int& cell) {
  if (!containers || containers->empty()) {
    return;
  }
  for (HPVectorContainer& container : *containers) {
    // The first container that deletes the cell ends the call; Remove is tried on all of them when
    // none did.
    if (container.Delete(cell)) {
      return;
    }
  }
  for (HPVectorContainer& container : *containers) {
    container.Remove(cell);
  }
}

void DungenonGrid::AddMonsterSlots(int lv, const Vector2Int& cell) {
  // The rooms-and-maze routine sets no monster containers: nothing to fill.
  if (lv == kLastLevel || isSquare_ || !monsterSlotsWaitFor_ ||
      lv >= static_cast<int>(monsterSlotsWaitFor_->size())) {
    return;
  }
  HPVectorContainer& monsters = (*monsterSlotsWaitFor_)[static_cast<std::size_t>(lv)];
  for (const Vector2Int& d : Direction::CARDINAL) {
    const Vector2Int next = cell + d;
    // Moving the neighbour out of the empty pool keeps a later box or teleport draw from landing
    // on it. RandomMonsterSlot looks in these containers first.
    if (IsOpenTile(GetItem(next.x, next.y))) {
      monsters.Add(next);
      emptySlots_.Remove(next);
    }
  }
}

// The container must hold a cell, as the result is dereferenced unchecked.
Vector2Int DungenonGrid::TakeBoxSlot(HPVectorContainer& container) {
  return isSquare_ ? *container.First(true) : *container.RandomOneValue(true);
}

std::optional<std::vector<Vector2Int>> DungenonGrid::RandomBoxSlots(int n, int lv) {
  // A box handed out outside square mode opens monster slots of level lv,
  // so a level without its container is refused before anything is taken.
  if (n > 0 && !isSquare_ && (lv < 0 || lv > kLastLevel)) {
    throw std::out_of_range("Level index " + std::to_string(lv) + " is outside 0 to 3");
  }
  std::vector<Vector2Int> handed;
  if (boxSlotsWaitFor_) {
    for (HPVectorContainer& container : *boxSlotsWaitFor_) {
      // The first container with cells serves the whole call: asked for 5 when it holds 3, the
      // method returns 3 and leaves later containers alone.
      const int count = std::min(n, container.Count());
      if (count == 0) {
        continue;
      }
      for (int i = 0; i < count; ++i) {
        handed.push_back(TakeBoxSlot(container));
        AddMonsterSlots(lv, handed.back());
      }
      return handed;
    }
  }
  if (lv == kLastLevel || isSquare_) {
    const int count = std::min(n, emptySlots_.Count());
    // This is the one branch that returns no value; the passable search below gives an empty list
    // when it finds nothing.
    if (count == 0) {
      return std::nullopt;
    }
    for (int i = 0; i < count; ++i) {
      handed.push_back(*emptySlots_.RandomOneValue(true));
      AddMonsterSlots(lv, handed.back());
    }
    return handed;
  }
  for (int i = 0; i < n; ++i) {
    const std::optional<Vector2Int> slot = RandomPassableSlot();
    if (!slot) {
      break;
    }
    AddMonsterSlots(lv, *slot);
    handed.push_back(*slot);
  }
  return handed;
}

std::optional<Vector2Int> DungenonGrid::RandomMonsterSlot() {
  if (monsterSlotsWaitFor_) {
    for (HPVectorContainer& container : *monsterSlotsWaitFor_) {
      if (container.Count() > 0) {
        return container.RandomOneValue(true);
      }
    }
  }
  return emptySlots_.RandomOneValue(true);
}

std::optional<Vector2Int> DungenonGrid::RandomTeleportSlot() {
  if (const std::optional<Vector2Int> passable = RandomPassableSlot()) {
    return passable;
  }
  if (boxSlotsWaitFor_) {
    for (HPVectorContainer& container : *boxSlotsWaitFor_) {
      if (container.Count() > 0) {
        const Vector2Int slot = *container.RandomOneValue(true);
        // Keeps a monster from being placed on the teleport cell.
        RemoveFrom(monsterSlotsWaitFor_, slot);
        return slot;
      }
    }
  }
  return std::nullopt;
}

std::optional<Vector2Int> DungenonGrid::RandomOneEmptySlot() {
  const std::optional<Vector2Int> slot = emptySlots_.RandomOneValue(true);
  if (slot) {
    emptySlots_.Delete(*slot);
    RemoveFrom(monsterSlotsWaitFor_, *slot);
  }
  return slot;
}

std::optional<Vector2Int> DungenonGrid::RandomPassableSlot() {
  std::vector<Vector2Int> rejected;
  std::optional<Vector2Int> found;
  std::vector<Vector2Int> passable;
  // Each cell is drawn at most once, because rejected ones stay out of the pool until the loop
  // ends; otherwise it might never finish. Scanning in ALL order is what ByPass requires.
  while (const std::optional<Vector2Int> slot = emptySlots_.RandomOneValue(true)) {
    passable.clear();
    for (const Vector2Int& d : Direction::ALL) {
      const TileType tile = GetItem(slot->x + d.x, slot->y + d.y);
      if (IsOpenTile(tile) || tile == TileType::Item) {
        passable.push_back(d);
      }
    }
    if (Direction::ByPass(passable)) {
      emptySlots_.Delete(*slot);
      found = slot;
      break;
    }
    rejected.push_back(*slot);
  }
  // Rejected cells go back to the live pool only, so that a later tile change
  // on one of them removes it for good.
  for (const Vector2Int& cell : rejected) {
    emptySlots_.Delete(cell);
    emptySlots_.Add(cell);
  }
  return found;
}

void DungenonGrid::RemoveExtraWalls() {
  for (const Vector2Int& cell : DungenonMap::BuriedWalls(*this)) {
    // Goes through SetItem so that the buried wall also leaves the box pool.
    SetItem(cell.x, cell.y, TileType::Empty);
  }
}

const std::optional<std::vector<HPVectorContainer>>& DungenonGrid::BoxSlotsWaitFor() const {
  return boxSlotsWaitFor_;
}

const std::optional<std::vector<HPVectorContainer>>& DungenonGrid::MonsterSlotsWaitFor() const {
  return monsterSlotsWaitFor_;
}

const HPVectorContainer& DungenonGrid::EmptySlots() const { return emptySlots_; }

}  // namespace vesk
