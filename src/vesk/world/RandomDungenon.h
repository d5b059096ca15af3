#pragma once

#include <vector>

#include "vesk/world/DungenonMap.h"
#include "vesk/world/Grid.h"
#include "vesk/world/OrderedPointSet.h"
#include "vesk/world/RectInt.h"
#include "vesk/world/TileType.h"
#include "vesk/world/Vector2Int.h"

namespace vesk {

// Rooms-and-maze dungeon on an odd-aligned lattice: scattered small rooms,
// winding corridors in the rest, doors until connected, trimmed dead ends,
// one wall spur per room and the cells where a box can stand.
class RandomDungenon : public DungenonMap {
 public:
  // Candidate rooms drawn in a row without one fitting before placement gives up.
  static constexpr int kMaxRoomPlacementTries = 100000;

  RandomDungenon();

  void RandomRooms(int min, int max);
  int NumRoomTries() const;
  void SetNumRoomTries(int count);
  int WindingPercent() const;
  void SetWindingPercent(int percent);
  int ExtraConnectorChance() const;
  void SetExtraConnectorChance(int percent);

  void Generate(int width, int height);

  const Grid<int>& DungenonRegions() const;  // scripts: _DungenonRegions
  const RectInt& DungenonBounds() const;
  const std::vector<RectInt>& Rooms() const;  // scripts: _Rooms

  const std::vector<Vector2Int>& BoxSlotsWaitingFor() const;
  // scripts: _MonsterMustFillSlots
  const std::vector<Vector2Int>& MonsterMustFillSlots() const;
  bool IsWaitForBox(int x, int y) const;
  // No cell is ever recorded as a bypass slot.
  bool ByPass(int x, int y) const;

  void RandomBoxs(unsigned cnt);
  bool IsAllRoomsOpened() const;
  void GenerateBoxSlots();

  // Walls up dead ends (a few survive, with the corridor behind them) until
  // none is left; every cell looked at as a dead end loses its region.
  static void RemoveDeadEnds(Grid<TileType>& tiles, Grid<int>& regions);

 private:
  void Carve(const Vector2Int& cell);
  std::vector<RectInt> PlaceRooms(int width, int height) const;
  void CarveRoom(const RectInt& room);
  void GrowInEmptySpace();
  void GrowMaze(const Vector2Int& start);
  void ConnectRegions();
  // Walls up or keeps `cell` when it is a dead end; whether it was one.
  static bool SettleDeadEnd(Grid<TileType>& tiles, Grid<int>& regions, Grid<bool>& kept,
                            const Vector2Int& cell);
  void FillRooms();

  RectInt dungenonBounds_;
  Grid<int> dungenonRegions_;
  int currentRegion_ = 0;
  int windingPercent_ = 0;
  int extraConnectorChance_ = 20;
  OrderedPointSet boxSlotsWaitFor_;
  OrderedPointSet monsterMustFillSlots_;
  int numRoomTries_ = 7;
  std::vector<RectInt> rooms_;
};

}  // namespace vesk
