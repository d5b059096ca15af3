#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "vesk/world/DungenonMap.h"
#include "vesk/world/HPVectorContainer.h"
#include "vesk/world/RectInt.h"
#include "vesk/world/TileType.h"
#include "vesk/world/Vector2Int.h"

namespace vesk {

// Cave-like levels: one or two outlined rooms joined by bent corridors,
// corridors to every map edge, a biased random walk of floor, wall clumps in
// large open areas, and box slots graded by their open sides.
class RandomLevelGenerator : public DungenonMap {
 public:
  // Below this on either side no room can ever be placed.
  static constexpr int kMinMapSide = 10;
  // Walk runs per interior cell before the walk is given up on: direction
  // weights that leave out directions can confine it to too few cells.
  static constexpr int kMaxWalkRunsPerCell = 100;

  RandomLevelGenerator();

  const std::array<float, 4>& DirectionChance() const;
  // Copies the first four weights (CARDINAL order).
  void SetDirectionChance(std::span<const float> chance);

  void Generate(int width, int height);

  const std::vector<RectInt>& Rooms() const;  // scripts: _Rooms

  // Index n - 1 holds the slots with n open sides.
  std::array<HPVectorContainer, 4>& BoxSlotsWaitingFor();
  bool IsWaitForBox(int x, int y) const;

  void GenerateBoxSlots();

 private:
  struct EdgeCorridor {
    Vector2Int position;
    Vector2Int direction;
  };

  bool IsInsideBorder(const Vector2Int& cell) const;
  bool IsRoomContains(const Vector2Int& cell) const;
  void AddRooms();
  void OutlineRoom(const RectInt& room);
  void ConnectRooms();
  std::vector<EdgeCorridor> RandomStatus() const;
  std::optional<Vector2Int> NextDirection(const Vector2Int& direction,
                                          const Vector2Int& position) const;
  void DigEdgeCorridors();
  Vector2Int PickWalkStart() const;
  void RandomWalk(Vector2Int position, const std::array<float, 4>& cumulative);
  void FillLargeFloor();

  std::array<float, 4> directionChance_ = {0.3f, 0.2f, 0.25f, 0.25f};
  std::array<HPVectorContainer, 4> boxSlotsWaitFor_;
  std::vector<RectInt> rooms_;
  int maxRoomCount_ = 2;
  int minRoomCount_ = 1;
};

}  // namespace vesk
