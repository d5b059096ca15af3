#pragma once

#include <optional>
#include <span>
#include <vector>

#include "vesk/world/Grid.h"
#include "vesk/world/HPVectorContainer.h"
#include "vesk/world/TileType.h"
#include "vesk/world/Vector2Int.h"

namespace vesk {

// A generated level's tiles plus its candidate cells for boxes, monsters and
// free placement; hands them out at random and drops cells whose tile changes.
class DungenonGrid : public Grid<TileType> {
 public:
  static constexpr int kLastLevel = 3;

  void SetSquare(bool square);
  bool IsSquare() const;  // scripts: _IsSquare

  // One box container per entry, sharing the entry's lists, and as many new
  // monster containers.
  void UpdateBoxSlotsWaitingFor(std::span<const HPVectorContainer> collect);
  // In square mode: a step-2 lattice of box slots; otherwise nothing.
  void UpdateBoxSlotsWaitingFor();
  void UpdateEmptySlots();

  void SetItem(int x, int y, const TileType& value) override;

  // Null when nothing could be handed out in square mode or for the last
  // level; a count below 1 hands out nothing.
  std::optional<std::vector<Vector2Int>> RandomBoxSlots(int n, int lv);
  std::optional<Vector2Int> RandomMonsterSlot();
  std::optional<Vector2Int> RandomTeleportSlot();
  std::optional<Vector2Int> RandomOneEmptySlot();
  std::optional<Vector2Int> RandomPassableSlot();
  void RemoveExtraWalls();

  // scripts: _BoxSlotsWaitFor
  const std::optional<std::vector<HPVectorContainer>>& BoxSlotsWaitFor() const;
  // scripts: _MonsterSlotsWaitFor
  const std::optional<std::vector<HPVectorContainer>>& MonsterSlotsWaitFor() const;
  const HPVectorContainer& EmptySlots() const;  // scripts: _EmptySlots

 private:
  static void RemoveFrom(std::optional<std::vector<HPVectorContainer>>& containers,
                         const Vector2Int& cell);
  void AddMonsterSlots(int lv, const Vector2Int& cell);
  Vector2Int TakeBoxSlot(HPVectorContainer& container);

  std::optional<std::vector<HPVectorContainer>> boxSlotsWaitFor_;
  std::optional<std::vector<HPVectorContainer>> monsterSlotsWaitFor_;
  HPVectorContainer emptySlots_;
  bool isSquare_ = false;
};

}  // namespace vesk
