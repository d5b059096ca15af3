/*
 * Generates a level of rooms joined by maze corridors. Generate draws the rooms, fills the map
 * with walls, carves rooms and then mazes, each under its own region number, and lets
 * RegionConnection join the regions. Afterwards it trims dead ends, puts wall spurs into rooms and
 * collects box slots, and RandomBoxs can then turn some of those slots into items. Tiles and
 * region numbers live in two grids of the same size that the steps update together. Draws come
 * from RandomX, so changing their number or order changes the level a given random sequence
 * yields.
 */
#include "vesk/world/RandomDungenon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <queue>
#include <stdexcept>
#include <string>

#include "vesk/world/Direction.h"
#include "vesk/world/RandomX.h"
#include "vesk/world/RegionConnection.h"

namespace vesk {
namespace {

// The smallest room (3 x 3 at (1, 1)) is accepted only from this size on.
constexpr int kMinRoomMapWidth = 4;
// At y = 1 a room 3 high ends at 4, and PlaceRooms needs that to be below height - 1, hence 6.
// Across, x + 3 = 4 may equal the width, hence 4.
constexpr int kMinRoomMapHeight = 6;

// A wall spur from the room's edge inwards; `from` is its top-left end.
struct Spur {
  // Both ends belong to the spur, which is why Area adds 1: (3, 1) to (3, 2) is 1 wide and 2 high.
  Vector2Int from;
  Vector2Int to;

  RectInt Area() const { return RectInt(from.x, from.y, to.x - from.x + 1, to.y - from.y + 1); }
};

}  // namespace

RandomDungenon::RandomDungenon() : DungenonMap(CellEvents::Never) {}

// The value drawn is the number of rooms wanted, not of attempts; PlaceRooms keeps trying until it
// is reached or one room fails too often. `max` itself is never drawn.
void RandomDungenon::RandomRooms(int min, int max) { numRoomTries_ = RandomX::Next(min, max); }

int RandomDungenon::NumRoomTries() const { return numRoomTries_; }

void RandomDungenon::SetNumRoomTries(int count) { numRoomTries_ = count; }

int RandomDungenon::WindingPercent() const { return windingPercent_; }

void RandomDungenon::SetWindingPercent(int percent) { windingPercent_ = percent; }

int RandomDungenon::ExtraConnectorChance() const { return extraConnectorChance_; }

void RandomDungenon::SetExtraConnectorChance(int percent) { extraConnectorChance_ = percent; }

void RandomDungenon::Generate(int width, int height) {
  // A map may be 0 wide or high (it then has no cells), not less.
  if (width < 0) {
    throw std::invalid_argument("Size x is negative: " + std::to_string(width));
  }
  if (height < 0) {
    throw std::invalid_argument("Size y is negative: " + std::to_string(height));
  }
  // Rooms are drawn before anything is written, so a refusal loses nothing.
  const std::vector<RectInt> newRooms = PlaceRooms(width, height);
  Resize(width, height);
  dungenonBounds_ = RectInt(0, 0, width, height);
  // Needed because Resize keeps old tiles, and the carving steps rely on uncarved cells being
  // Wall.
  Fill(dungenonBounds_, TileType::Wall);
  if (width > 0 && height > 0) {
    dungenonRegions_.SetSize(width, height, -1);
    // SetSize makes -1 the default but keeps old numbers in surviving cells; Clear overwrites
    // them. -1 means no region.
    dungenonRegions_.Clear();
  } else {
    dungenonRegions_ = Grid<int>();
  }
  // CarveRoom and GrowMaze raise this before carving, so region numbers start at 0 and run without
  // gaps.
  currentRegion_ = -1;
  for (const RectInt& room : newRooms) {
    CarveRoom(room);
  }

  // The order matters. Mazes take the space the rooms left, and connecting needs both. Trimming
  // waits for the connections, since an unconnected maze would be eaten back from its ends. Spurs
  // come after the connections so they can avoid openings, and box slots are read from the
  // finished tiles.
  GrowInEmptySpace();
  ConnectRegions();
  // Listeners are called at this stage, before trimming and spurs; with CellEvents::Never no later
  // write raises the event.
  EmitDungenonDataChanged();
  RemoveDeadEnds(MutableData(), dungenonRegions_);
  FillRooms();
  GenerateBoxSlots();
}

const Grid<int>& RandomDungenon::DungenonRegions() const { return dungenonRegions_; }

const RectInt& RandomDungenon::DungenonBounds() const { return dungenonBounds_; }

const std::vector<RectInt>& RandomDungenon::Rooms() const { return rooms_; }

const std::vector<Vector2Int>& RandomDungenon::BoxSlotsWaitingFor() const {
  return boxSlotsWaitFor_.Items();
}

const std::vector<Vector2Int>& RandomDungenon::MonsterMustFillSlots() const {
  return monsterMustFillSlots_.Items();
}

bool RandomDungenon::IsWaitForBox(int x, int y) const {
  return boxSlotsWaitFor_.Contains(Vector2Int(x, y));
}

bool RandomDungenon::ByPass(int, int) const { return false; }

// Writes tile and region together; the caller must have set currentRegion_ for the area being
// carved.
void RandomDungenon::Carve(const Vector2Int& cell) {
  SetTile(cell, TileType::Floor);
  dungenonRegions_.SetItem(cell.x, cell.y, currentRegion_);
}

// Draws random rectangles and rejects those that don't fit or that overlap, returning the accepted
// ones without touching the map. The try counter restarts after each success, so the limit applies
// to a single room.
std::vector<RectInt> RandomDungenon::PlaceRooms(int width, int height) const {
  static constexpr std::array<int, 2> kExtraLength = {0, 2};
  const int wanted = numRoomTries_ - static_cast<int>(rooms_.size());
  // When no room is wanted the minimum size doesn't apply, so a tiny map is still allowed.
  if (wanted > 0 && (width < kMinRoomMapWidth || height < kMinRoomMapHeight)) {
    throw std::invalid_argument("Map " + SizeText(width, height) +
                                " is too small for a room: rooms need at least " +
                                SizeText(kMinRoomMapWidth, kMinRoomMapHeight));
  }
  std::vector<RectInt> placed;
  int triesSinceLastRoom = 0;
  while (static_cast<int>(placed.size()) < wanted) {
    if (triesSinceLastRoom == kMaxRoomPlacementTries) {
      throw std::runtime_error("Cannot place room " +
                               std::to_string(rooms_.size() + placed.size() + 1) + " of " +
                               std::to_string(numRoomTries_) + " on a " + SizeText(width, height) +
                               " map after " + std::to_string(kMaxRoomPlacementTries) + " tries");
    }
    ++triesSinceLastRoom;
    const int extra = RandomX::Next(std::span<const int>(kExtraLength));
    const int orientation = RandomX::Next(0, 2);
    const int roomWidth = orientation == 0 ? extra + 3 : 3;
    const int roomHeight = orientation == 0 ? 3 : extra + 3;
    // Truncating before doubling gives an odd coordinate: with width 11 and a room 5 wide, a draw
    // of 2.4 becomes 2 * 2 + 1 = 5. Odd corners put rooms on the same lattice as the maze and, as
    // the sides are 3 or 5, leave at least one wall between rooms that don't overlap.
    const int x = 2 * static_cast<int>(RandomX::Next(0.0f, (width - roomWidth) * 0.5f)) + 1;
    const int y = 2 * static_cast<int>(RandomX::Next(0.0f, (height - roomHeight) * 0.5f)) + 1;
    // At least two rows stay free below a room, whereas to the right it may reach the last column.
    // This also rejects rooms larger than the map, for which the draws above had a negative range.
    if (y + roomHeight >= height - 1 || roomWidth >= width || x + roomWidth > width) {
      continue;
    }
    const RectInt room(x, y, roomWidth, roomHeight);
    const auto intersects = [&room](const RectInt& other) { return room.IntersectsWith(other); };
    if (std::any_of(rooms_.begin(), rooms_.end(), intersects) ||
        std::any_of(placed.begin(), placed.end(), intersects)) {
      continue;
    }
    placed.push_back(room);
    triesSinceLastRoom = 0;
  }
  return placed;
}

void RandomDungenon::CarveRoom(const RectInt& room) {
  rooms_.push_back(room);
  ++currentRegion_;
  for (int column = room.X; column < room.Right(); ++column) {
    for (int row = room.Y; row < room.Bottom(); ++row) {
      Carve(Vector2Int(column, row));
    }
  }
}

// Starts a maze at each odd cell that is still wall. One call spreads as far as it can, so a wall
// found later belongs to a separate pocket and gets its own region.
void RandomDungenon::GrowInEmptySpace() {
  for (int y = 1; y < DungenonHeight(); y += 2) {
    for (int x = 1; x < DungenonWidth(); x += 2) {
      if (Item(x, y) == TileType::Wall) {
        GrowMaze(Vector2Int(x, y));
      }
    }
  }
}

// Carves a maze by depth-first search with an explicit stack. The top of `cells` is the current
// end of the corridor; when it can't go on, it is popped and the search resumes from the cell
// before it.
void RandomDungenon::GrowMaze(const Vector2Int& start) {
  ++currentRegion_;
  Carve(start);
  std::vector<Vector2Int> cells = {start};
  std::optional<Vector2Int> lastDirection;
  std::vector<Vector2Int> carvable;
  while (!cells.empty()) {
    const Vector2Int cell = cells.back();
    carvable.clear();
    for (const Vector2Int& direction : Direction::CARDINAL) {
      // A step moves two cells, and testing the third keeps a wall beyond it. On a map 11 wide, x
      // = 7 may step to 9 because 10 is inside, but 9 may not go on because 12 is outside.
      if (dungenonBounds_.Contains(cell + direction * 3) &&
          Item(cell + direction * 2) == TileType::Wall) {
        carvable.push_back(direction);
      }
    }
    if (carvable.empty()) {
      cells.pop_back();
      // After backing up there is no direction to continue, so the next branch is drawn freely.
      lastDirection.reset();
      continue;
    }
    const bool lastIsCarvable = lastDirection && std::find(carvable.begin(), carvable.end(),
                                                           *lastDirection) != carvable.end();
    // With windingPercent_ at 15, rolls 16 to 99 go straight on and 0 to 15 draw from the carvable
    // directions, which may give the same one again. No roll is made when going straight is
    // impossible.
    const Vector2Int direction = lastIsCarvable && RandomX::Next(0, 100) > windingPercent_
                                     ? *lastDirection
                                     : RandomX::Next(carvable);
    Carve(cell + direction);
    Carve(cell + direction * 2);
    cells.push_back(cell + direction * 2);
    lastDirection = direction;
  }
}

void RandomDungenon::ConnectRegions() {
  // Region numbers start at 0, so the last one plus 1 is their count.
  RegionConnection(MutableData(), dungenonRegions_, currentRegion_ + 1, rooms_,
                   extraConnectorChance_)
      .Connect();
}

bool RandomDungenon::IsAllRoomsOpened() const {
  return RegionConnection::IsAllRoomsOpened(DungenonData(), rooms_);
}

// SettleDeadEnd decides about one cell and revisitNeighbours schedules the cells this may affect.
// A cell settles at most once, as it becomes either Wall or kept, so the passes come to an end.
void RandomDungenon::RemoveDeadEnds(Grid<TileType>& tiles, Grid<int>& regions) {
  // Same order and draws as repeated full scans (x outer, y inner) until a
  // scan changes nothing, but after the first scan a cell is only looked at
  // again once a neighbour changed: later in the scan order within the same
  // pass, else in the next pass.
  const int width = tiles.SizeX();
  const int height = tiles.SizeY();
  if (width < 3 || height < 3) {
    return;  // no interior cells
  }
  // Numbers cells in scan order. With height 10, (3, 4) is 34, and the division and remainder
  // below turn 34 back into (3, 4).
  const auto order = [height](const Vector2Int& c) { return c.x * height + c.y; };
  const auto isInterior = [&](const Vector2Int& c) {
    return c.x >= 1 && c.x <= width - 2 && c.y >= 1 && c.y <= height - 2;
  };
  Grid<bool> kept;
  kept.SetSize(width, height, false);
  std::vector<bool> queued(static_cast<std::size_t>(width) * height, false);
  std::vector<bool> inNextPass(queued.size(), false);
  // std::greater makes this a min-heap, so cells come out in scan order even when added during the
  // pass.
  std::priority_queue<int, std::vector<int>, std::greater<>> pass;
  std::vector<int> nextPass;
  const auto revisitNeighbours = [&](const Vector2Int& cell, bool fullScan) {
    const int position = order(cell);
    for (const Vector2Int& direction : Direction::CARDINAL) {
      const Vector2Int next = cell + direction;
      if (!isInterior(next)) {
        continue;
      }
      const int nextOrder = order(next);
      const std::size_t index = static_cast<std::size_t>(nextOrder);
      // For cell 34 at height 10, the neighbours 35 and 44 are still ahead in this pass, while 33
      // and 24 must wait for the next one.
      if (nextOrder > position) {
        if (!fullScan && !queued[index]) {  // a full scan reaches it anyway
          queued[index] = true;
          pass.push(nextOrder);
        }
      } else if (!inNextPass[index]) {
        inNextPass[index] = true;
        nextPass.push_back(nextOrder);
      }
    }
  };
  for (int x = 1; x <= width - 2; ++x) {
    for (int y = 1; y <= height - 2; ++y) {
      if (SettleDeadEnd(tiles, regions, kept, Vector2Int(x, y))) {
        revisitNeighbours(Vector2Int(x, y), true);
      }
    }
  }
  while (!nextPass.empty()) {
    for (int position : nextPass) {
      pass.push(position);
      queued[static_cast<std::size_t>(position)] = true;
      // Cleared as the cell moves into the current pass, so that a change during this pass can
      // schedule it again.
      inNextPass[static_cast<std::size_t>(position)] = false;
    }
    nextPass.clear();
    while (!pass.empty()) {
      const int position = pass.top();
      pass.pop();
      queued[static_cast<std::size_t>(position)] = false;
      const Vector2Int cell(position / height, position % height);
      if (SettleDeadEnd(tiles, regions, kept, cell)) {
        revisitNeighbours(cell, false);
      }
    }
  }
}

// Returns true only if the cell was settled, which tells the caller to look at its neighbours
// again. Kept neighbours don't count as exits: a corridor cell between a kept cell and an open one
// has one exit and is kept too, while a junction with two other exits stops the chain.
bool RandomDungenon::SettleDeadEnd(Grid<TileType>& tiles, Grid<int>& regions, Grid<bool>& kept,
                                   const Vector2Int& cell) {
  if (tiles.GetItem(cell.x, cell.y) == TileType::Wall || kept.GetItem(cell.x, cell.y)) {
    return false;
  }
  int exits = 0;
  bool besideKept = false;
  for (const Vector2Int& direction : Direction::CARDINAL) {
    const Vector2Int next = cell + direction;
    if (kept.GetItem(next.x, next.y)) {
      besideKept = true;
    } else if (tiles.GetItem(next.x, next.y) != TileType::Wall) {
      ++exits;
    }
  }
  // No exit means an isolated cell or one enclosed by kept cells, and two or more mean a passage;
  // both stay as they are.
  if (exits != 1) {
    return false;
  }
  // A fresh dead end survives with chance 2 in 60; the corridor behind a
  // survivor survives with it.
  const int roll = RandomX::Next(0, 60);
  // Of the rolls 0 to 59, only 0 and 59 leave no remainder. The roll is made beside a kept cell as
  // well, so each settled cell uses exactly one draw.
  if (!besideKept && roll % 59 != 0) {
    tiles.SetItem(cell.x, cell.y, TileType::Wall);
  } else {
    kept.SetItem(cell.x, cell.y, true);
  }
  // Kept cells lose their region number too, so -1 does not imply a wall.
  regions.SetItem(cell.x, cell.y, -1);
  return true;
}

// Gives each room at most one spur, chosen among one candidate per eligible wall position. Corner
// rows and columns are left out, so a spur has room cells on both sides.
void RandomDungenon::FillRooms() {
  std::vector<Spur> candidates;
  for (const RectInt& room : rooms_) {
    candidates.clear();
    for (int j = room.X + 1; j <= room.Right() - 2; ++j) {
      // A spur starts only where the cell outside is wall; elsewhere it would block an opening.
      if (Item(j, room.Y - 1) == TileType::Wall) {
        // A spur covers r + 1 cells. At height 3, r is 1 and the spur 2 long; at height 5, r is 1
        // to 3 and the spur at most 4, so one cell at the far side stays passable.
        const int r = RandomX::Next(1, room.Height - 1);
        candidates.push_back({Vector2Int(j, room.Y), Vector2Int(j, room.Y + r)});
      }
      if (Item(j, room.Bottom()) == TileType::Wall) {
        const int r = RandomX::Next(1, room.Height - 1);
        candidates.push_back(
            {Vector2Int(j, room.Bottom() - r - 1), Vector2Int(j, room.Bottom() - 1)});
      }
    }
    for (int i = room.Y + 1; i <= room.Bottom() - 2; ++i) {
      if (Item(room.X - 1, i) == TileType::Wall) {
        const int r = RandomX::Next(1, room.Width - 1);
        candidates.push_back({Vector2Int(room.X, i), Vector2Int(room.X + r, i)});
      }
      if (Item(room.Right(), i) == TileType::Wall) {
        const int r = RandomX::Next(1, room.Width - 1);
        candidates.push_back(
            {Vector2Int(room.Right() - r - 1, i), Vector2Int(room.Right() - 1, i)});
      }
    }
    if (!candidates.empty()) {
      const Spur& spur = RandomX::Next(candidates);
      Fill(spur.Area(), TileType::Wall);
    }
  }
}

void RandomDungenon::GenerateBoxSlots() {
  boxSlotsWaitFor_.Clear();
  std::vector<Vector2Int> directions;
  const auto isSlot = [&directions](const Grid<TileType>& tiles, const Vector2Int& cell,
                                    int openSides) {
    const auto tile = [&tiles](const Vector2Int& c) { return tiles.GetItem(c.x, c.y); };
    if (openSides != 1 && openSides != 2) {
      return false;
    }
    // The buffer is shared by all calls to avoid allocating per cell, so the previous cell's
    // directions must go first.
    directions.clear();
    if (tile(cell) != TileType::Wall) {
      for (const Vector2Int& d : Direction::ALL) {
        if (IsOpenTile(tile(cell + d))) {
          directions.push_back(d);
        }
      }
      return Direction::ByPass(directions);
    }
    if (openSides != 1) {
      return false;
    }
    // A wall closing a corridor's end, with walls on both corners behind it.
    for (const Vector2Int& d : Direction::CARDINAL) {
      if (tile(cell + d) == TileType::Wall) {
        directions.push_back(d);
      }
    }
    return directions.size() == 3 && tile(cell + directions[0] + directions[1]) == TileType::Wall &&
           tile(cell + directions[1] + directions[2]) == TileType::Wall;
  };
  for (const BoxSlot& slot : FindBoxSlots(isSlot)) {
    boxSlotsWaitFor_.Add(slot.cell);
  }
}

// Draws up to `cnt` slots without repetition and turns them into items; with 3 slots and a count
// of 5 it places 3. Generate must have run, as it fills the slots. The open cells beside each box
// are collected as monster slots.
void RandomDungenon::RandomBoxs(unsigned cnt) {
  monsterMustFillSlots_.Clear();
  // A copy, because boxSlotsWaitFor_ shrinks inside the loop.
  std::vector<Vector2Int> slots = boxSlotsWaitFor_.Items();
  const std::size_t boxes = std::min<std::size_t>(cnt, slots.size());
  for (std::size_t placed = 0; placed < boxes; ++placed) {
    const int index = RandomX::Next(0, static_cast<int>(slots.size()));
    const Vector2Int cell = slots[static_cast<std::size_t>(index)];
    SetTile(cell, TileType::Item);
    for (const Vector2Int& d : Direction::CARDINAL) {
      if (IsOpenTile(Item(cell + d))) {
        // The set ignores duplicates, so a cell between two boxes is listed once. Slots never
        // touch, so a later box can't land on a cell listed here.
        monsterMustFillSlots_.Add(cell + d);
      }
    }
    boxSlotsWaitFor_.Remove(cell);
    slots.erase(slots.begin() + index);
  }
}

}  // namespace vesk
