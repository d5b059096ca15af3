#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "vesk/world/Grid.h"

namespace vesk {

// Large-scale room layout in floating-point rectangles: rooms scattered in a
// circle and pushed apart, the big ones linked as relative neighbours, halls
// between linked rooms, the small rooms the halls cross, and a byte raster of
// it all. The behaviour RoomGeneratorProd puts this on a scene object.
class RoomLayoutGenerator {
 public:
  enum class TileType : std::uint8_t { Empty = 0, MainRoom = 1, HallRoom = 2, Hall = 3 };

  // Separation passes before overlapping rooms are given up on.
  static constexpr int kMaxSeparationPasses = 1000;

  void GenerateRoom();
  // A layout 0 wide or high (rooms of no width, say) leaves TileMapData unsized.
  void FillTilemap();

  // The steps of GenerateRoom, in its order.
  void RandomAddRooms();
  void SeprateRooms();
  void MarkMainRooms();
  void FindNeighbors();
  void GenerateHallLines();
  void FindSecondaryRooms();

  const std::vector<engine::Rect>& allRooms() const;
  void SetAllRooms(std::vector<engine::Rect> rooms);
  const std::vector<engine::Rect>& mainRooms() const;
  const std::vector<engine::Rect>& halls() const;
  const std::vector<engine::Rect>& secondaryRoom() const;
  const Grid<TileType>& TileMapData() const;
  // The rooms linked to `mainRoom`; empty when it has none.
  std::vector<engine::Rect> NeighborsOf(const engine::Rect& mainRoom) const;

  float RoomRandomCircleRadius = 60;
  int RoomCount = 50;
  int RoomMinWidth = 9;
  int RoomMaxWidth = 30;
  int RoomMinHeight = 9;
  int RoomMaxHeight = 30;
  int HallWidth = 3;
  float MainRoomMulValue = 0.7f;
  int HallOffsetOfEdge = 1;
  float multiper = 1.1f;

 private:
  std::vector<engine::Rect>& LinksOf(const engine::Rect& mainRoom);
  void AddHalls(const engine::Rect& a, const engine::Rect& b);
  void AddLShapedHall(const engine::Rect& a, const engine::Rect& b);

  std::vector<engine::Rect> allRooms_;
  std::vector<engine::Rect> mainRooms_;
  std::vector<engine::Rect> halls_;
  std::vector<engine::Rect> secondaryRoom_;
  Grid<TileType> tileMapData_;
  // Main rooms in the order first linked, each with its linked rooms.
  std::vector<std::pair<engine::Rect, std::vector<engine::Rect>>> neighborRoomCollection_;
};

}  // namespace vesk
