#include "vesk/world/DungenonGrid.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "vesk/world/Direction.h"
#include "vesk/world/DungenonMap.h"
#include "vesk/world/RandomX.h"

namespace vesk {

void DungenonGrid::SetSquare(bool square) {
  _IsSquare = square;
  if (square && !_MonsterSlotsWaitFor) {
    _MonsterSlotsWaitFor.emplace(4);
  }
}

bool DungenonGrid::IsSquare() const { return _IsSquare; }

void DungenonGrid::UpdateBoxSlotsWaitingFor(std::span<const HPVectorContainer> collect) {
  std::vector<HPVectorContainer> boxes;
  for (const HPVectorContainer& container : collect) {
    boxes.push_back(HPVectorContainer::SharingListsOf(container));
  }
  _BoxSlotsWaitFor = std::move(boxes);
  _MonsterSlotsWaitFor.emplace(collect.size());
}

void DungenonGrid::UpdateBoxSlotsWaitingFor() {
  if (!_IsSquare) {
    return;
  }
  HPVectorContainer lattice;
  const int y0 = RandomX::Next(1, m_sizeY - 1);
  std::vector<int> rows;
  for (int y = y0; y >= 1; y -= 2) rows.push_back(y);
  for (int y = y0 + 2; y <= m_sizeY - 2; y += 2) rows.push_back(y);
  for (int y : rows) {
    const int x0 = RandomX::Next(1, m_sizeX - 1);
    for (int x = x0; x >= 1; x -= 2) lattice.Add(Vector2Int(x, y));
    for (int x = x0 + 2; x <= m_sizeX - 2; x += 2) lattice.Add(Vector2Int(x, y));
  }
  _BoxSlotsWaitFor.emplace();
  _BoxSlotsWaitFor->push_back(std::move(lattice));
}

void DungenonGrid::UpdateEmptySlots() {
  _EmptySlots.Clear();
  for (int x = 1; x <= m_sizeX - 2; ++x) {
    for (int y = 0; y <= m_sizeY - 2; ++y) {
      if (IsOpenTile(GetItem(x, y))) {
        _EmptySlots.Add(Vector2Int(x, y));
      }
    }
  }
}

void DungenonGrid::SetItem(int x, int y, const TileType& value) {
  if (!Validate(x, y)) {
    return;
  }
  const Vector2Int cell(x, y);
  const TileType old = GetItem(x, y);
  Grid<TileType>::SetItem(x, y, value);
  if (IsOpenTile(old)) {
    RemoveFrom(_MonsterSlotsWaitFor, cell);
    RemoveFrom(_BoxSlotsWaitFor, cell);
    _EmptySlots.Remove(cell);
  } else if (old == TileType::Wall) {
    RemoveFrom(_BoxSlotsWaitFor, cell);
  }
  if (value == TileType::StairsDown) {
    RemoveFrom(_BoxSlotsWaitFor, cell);
  }
}

void DungenonGrid::RemoveFrom(std::optional<std::vector<HPVectorContainer>>& containers,
                              const Vector2Int& cell) {
  if (!containers || containers->empty()) {
    return;
  }
  for (HPVectorContainer& container : *containers) {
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
  if (lv == kLastLevel || _IsSquare || !_MonsterSlotsWaitFor ||
      lv >= static_cast<int>(_MonsterSlotsWaitFor->size())) {
    return;
  }
  HPVectorContainer& monsters = (*_MonsterSlotsWaitFor)[static_cast<std::size_t>(lv)];
  for (const Vector2Int& d : Direction::CARDINAL) {
    const Vector2Int next = cell + d;
    if (IsOpenTile(GetItem(next.x, next.y))) {
      monsters.Add(next);
      _EmptySlots.Remove(next);
    }
  }
}

Vector2Int DungenonGrid::TakeBoxSlot(HPVectorContainer& container) {
  return _IsSquare ? *container.First(true) : *container.RandomOneValue(true);
}

std::optional<std::vector<Vector2Int>> DungenonGrid::RandomBoxSlots(int n, int lv) {
  // A box handed out outside square mode opens monster slots of level lv,
  // so a level without its container is refused before anything is taken.
  if (n > 0 && !_IsSquare && (lv < 0 || lv > kLastLevel)) {
    throw std::out_of_range("Level index " + std::to_string(lv) + " is outside 0 to 3");
  }
  std::vector<Vector2Int> handed;
  if (_BoxSlotsWaitFor) {
    for (HPVectorContainer& container : *_BoxSlotsWaitFor) {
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
  if (lv == kLastLevel || _IsSquare) {
    const int count = std::min(n, _EmptySlots.Count());
    if (count == 0) {
      return std::nullopt;
    }
    for (int i = 0; i < count; ++i) {
      handed.push_back(*_EmptySlots.RandomOneValue(true));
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
  if (_MonsterSlotsWaitFor) {
    for (HPVectorContainer& container : *_MonsterSlotsWaitFor) {
      if (container.Count() > 0) {
        return container.RandomOneValue(true);
      }
    }
  }
  return _EmptySlots.RandomOneValue(true);
}

std::optional<Vector2Int> DungenonGrid::RandomTeleportSlot() {
  if (const std::optional<Vector2Int> passable = RandomPassableSlot()) {
    return passable;
  }
  if (_BoxSlotsWaitFor) {
    for (HPVectorContainer& container : *_BoxSlotsWaitFor) {
      if (container.Count() > 0) {
        const Vector2Int slot = *container.RandomOneValue(true);
        RemoveFrom(_MonsterSlotsWaitFor, slot);
        return slot;
      }
    }
  }
  return std::nullopt;
}

std::optional<Vector2Int> DungenonGrid::RandomOneEmptySlot() {
  const std::optional<Vector2Int> slot = _EmptySlots.RandomOneValue(true);
  if (slot) {
    _EmptySlots.Delete(*slot);
    RemoveFrom(_MonsterSlotsWaitFor, *slot);
  }
  return slot;
}

std::optional<Vector2Int> DungenonGrid::RandomPassableSlot() {
  std::vector<Vector2Int> rejected;
  std::optional<Vector2Int> found;
  std::vector<Vector2Int> passable;
  while (const std::optional<Vector2Int> slot = _EmptySlots.RandomOneValue(true)) {
    passable.clear();
    for (const Vector2Int& d : Direction::ALL) {
      const TileType tile = GetItem(slot->x + d.x, slot->y + d.y);
      if (IsOpenTile(tile) || tile == TileType::Item) {
        passable.push_back(d);
      }
    }
    if (Direction::ByPass(passable)) {
      _EmptySlots.Delete(*slot);
      found = slot;
      break;
    }
    rejected.push_back(*slot);
  }
  // Rejected cells go back to the live pool only, so that a later tile change
  // on one of them removes it for good.
  for (const Vector2Int& cell : rejected) {
    _EmptySlots.Delete(cell);
    _EmptySlots.Add(cell);
  }
  return found;
}

void DungenonGrid::RemoveExtraWalls() {
  for (const Vector2Int& cell : DungenonMap::BuriedWalls(*this)) {
    SetItem(cell.x, cell.y, TileType::Empty);
  }
}

const std::optional<std::vector<HPVectorContainer>>& DungenonGrid::BoxSlotsWaitFor() const {
  return _BoxSlotsWaitFor;
}

const std::optional<std::vector<HPVectorContainer>>& DungenonGrid::MonsterSlotsWaitFor() const {
  return _MonsterSlotsWaitFor;
}

const HPVectorContainer& DungenonGrid::EmptySlots() const { return _EmptySlots; }

}  // namespace vesk
