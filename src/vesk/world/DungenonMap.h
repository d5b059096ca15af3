#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vesk/world/Grid.h"
#include "vesk/world/RectInt.h"
#include "vesk/world/TileType.h"
#include "vesk/world/Vector2Int.h"

namespace vesk {

// The tile map a generator builds, with its data-changed event. Generators
// differ only in whether single writes raise the event once it was emitted.
class DungenonMap {
 public:
  using DataChangedListener = std::function<void(int x, int y, TileType tile)>;

  void AddDungenonDataChangedListener(DataChangedListener listener);
  // scripts: _CanEmitDungenonDataChangedEvent
  bool CanEmitDungenonDataChangedEvent() const;
  // Sets the emit flag and raises the event once with the tile at (0, 0).
  void EmitDungenonDataChanged();

  const Grid<TileType>& DungenonData() const;
  int DungenonWidth() const;
  int DungenonHeight() const;
  // Empty outside the map.
  TileType Item(int x, int y) const;
  TileType Item(const Vector2Int& position) const;

  // Buried walls (every in-map neighbour a wall) become Empty.
  void RemoveExtraWalls();
  // The walls whose in-map neighbours are all walls, x outer.
  static std::vector<Vector2Int> BuriedWalls(const Grid<TileType>& tiles);

 protected:
  enum class CellEvents {
    Never,      // only EmitDungenonDataChanged raises the event
    AfterEmit,  // once emitted, every cell write raises it too
  };

  explicit DungenonMap(CellEvents cellEvents);
  ~DungenonMap() = default;
  DungenonMap(const DungenonMap&) = default;
  DungenonMap& operator=(const DungenonMap&) = default;

  // Stores the size and allocates the map; cells keep their tiles when the
  // size is unchanged. A map 0 wide or high has no cells: its grid is unsized.
  void Resize(int width, int height);
  void SetTile(const Vector2Int& cell, TileType tile);
  // Cell by cell, x outer.
  void Fill(const RectInt& rect, TileType tile);
  // Direct writes, which never raise the event.
  Grid<TileType>& MutableData();

  struct BoxSlot {
    Vector2Int cell;
    int openSides;  // CARDINAL neighbours that are Floor or Door
  };
  using BoxSlotTest =
      std::function<bool(const Grid<TileType>& tiles, const Vector2Int& cell, int openSides)>;
  // The interior cells (x outer) that `isSlot` accepts, tested on a copy of
  // the map in which every accepted cell becomes an Item. Cells next to an
  // Item are passed over, so no two slots touch.
  std::vector<BoxSlot> FindBoxSlots(const BoxSlotTest& isSlot) const;
  static std::string SizeText(int width, int height);

 private:
  CellEvents cellEvents_;
  std::vector<DataChangedListener> dungenonDataChangedEvent_;
  bool canEmitDungenonDataChangedEvent_ = false;
  Grid<TileType> dungenonData_;
  int dungenonWidth_ = 51;
  int dungenonHeight_ = 51;
};

}  // namespace vesk
