/*
 * Builds a level by carving floor out of a map that starts as solid wall. Generate runs the steps
 * in a fixed order, each reading what earlier ones left in the tiles and in rooms_: rooms are
 * placed, then sorted and joined, corridors run outwards, and the walk starts from floor already
 * dug. Turning open floor back into wall comes after the walk, and box slots come last because
 * they depend on the final tiles. With rooms inside the map, digging stays off the outermost ring
 * of cells, and the neighbour checks in FillLargeFloor rely on that ring being wall.
 */
#include "vesk/world/RandomLevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "vesk/world/Direction.h"
#include "vesk/world/OrderedPointSet.h"
#include "vesk/world/RandomX.h"

namespace vesk {

RandomLevelGenerator::RandomLevelGenerator() : DungenonMap(CellEvents::AfterEmit) {}

const std::array<float, 4>& RandomLevelGenerator::DirectionChance() const {
  return directionChance_;
}

// Checks the length before copying, so a list that is too short throws and leaves the old weights
// in place. The weights are not scaled: RandomWalk compares their running sums with a roll from 0
// to 1, so they should add up to 1. Four weights of 0.5 give sums of 0.5, 1, 1.5 and 2, and the
// last two directions would never be chosen.
void RandomLevelGenerator::SetDirectionChance(std::span<const float> chance) {
  if (chance.size() < directionChance_.size()) {
    throw std::invalid_argument("Direction chance needs 4 values, got " +
                                std::to_string(chance.size()));
  }
  std::copy_n(chance.begin(), directionChance_.size(), directionChance_.begin());
}

void RandomLevelGenerator::Generate(int width, int height) {
  // Rejected before Resize, so a failed call leaves the current map as it was.
  if (width < kMinMapSide || height < kMinMapSide) {
    throw std::invalid_argument("Map " + SizeText(width, height) +
                                " is too small for a room: both sides must be at least " +
                                std::to_string(kMinMapSide));
  }
  Resize(width, height);
  Fill(RectInt(0, 0, width, height), TileType::Wall);

  // Running sums let one roll pick a direction: the default weights become about 0.3, 0.5, 0.75
  // and 1, so a roll of 0.6 lands on index 2.
  std::array<float, 4> cumulative = directionChance_;
  for (std::size_t i = 1; i < cumulative.size(); ++i) {
    cumulative[i] = cumulative[i - 1] + directionChance_[i];
  }
  EmitDungenonDataChanged();
  AddRooms();
  ConnectRooms();
  DigEdgeCorridors();
  const Vector2Int walkStart = PickWalkStart();
  SetTile(walkStart, TileType::Floor);
  RandomWalk(walkStart, cumulative);
  FillLargeFloor();
  GenerateBoxSlots();
}

const std::vector<RectInt>& RandomLevelGenerator::Rooms() const { return rooms_; }

std::array<HPVectorContainer, 4>& RandomLevelGenerator::BoxSlotsWaitingFor() {
  return boxSlotsWaitFor_;
}

bool RandomLevelGenerator::IsWaitForBox(int, int) const { return false; }

bool RandomLevelGenerator::IsInsideBorder(const Vector2Int& cell) const {
  return cell.x > 0 && cell.x < DungenonWidth() - 1 && cell.y > 0 && cell.y < DungenonHeight() - 1;
}

// Right and bottom ends count as outside here, while RectInt::Contains includes them. A room at X
// 3 with width 5 covers columns 3 to 7, so x 8 is already free to dig.
bool RandomLevelGenerator::IsRoomContains(const Vector2Int& cell) const {
  return std::any_of(rooms_.begin(), rooms_.end(), [&cell](const RectInt& room) {
    return room.X <= cell.x && cell.x < room.Right() && room.Y <= cell.y && cell.y < room.Bottom();
  });
}

void RandomLevelGenerator::AddRooms() {
  static constexpr std::array<int, 3> kExtraLength = {0, 2, 4};
  const int target = RandomX::Next(minRoomCount_, maxRoomCount_ + 1);
  // Generate guarantees sides of at least 10, so the second term is at least 6 and base comes out
  // as 5. Rooms are then 5 by 5, 5 by 7 or 5 by 9, lengthened along either axis.
  const int base = std::min(5, std::min(DungenonWidth(), DungenonHeight()) - 4);
  // Counts overlaps in a row: the tenth ends the search with fewer rooms than the target, and a
  // placed room resets the count.
  int failures = 0;
  // Shapes that do not fit are redrawn; the smallest always fits from
  // kMinMapSide on, so the redraws end.
  while (static_cast<int>(rooms_.size()) < target && failures <= 9) {
    const int extra = RandomX::Next(std::span<const int>(kExtraLength));
    const int orientation = RandomX::Next(0, 2);
    const int roomWidth = orientation == 0 ? base + extra : base;
    const int roomHeight = orientation == 0 ? base : base + extra;
    // On a small map the upper bound can drop below 3, as with 12 - 3 - 9 = 0 for a room 9 wide on
    // a map 12 wide, so the drawn corner is checked before use.
    const int x = RandomX::Next(3, DungenonWidth() - 3 - roomWidth);
    const int y = RandomX::Next(3, DungenonHeight() - 3 - roomHeight);
    if (x < 3 || y < 3) {
      continue;
    }
    // Keeps Right() and Bottom() inside the border, because RandomStatus starts corridors on those
    // cells.
    if (y + roomHeight >= DungenonHeight() - 1 || x + roomWidth >= DungenonWidth() - 1) {
      continue;
    }
    const RectInt room(x, y, roomWidth, roomHeight);
    // IntersectsWith also counts touching rectangles, so accepted rooms have at least one free
    // column or row between them. ConnectRooms needs that gap.
    if (std::any_of(rooms_.begin(), rooms_.end(),
                    [&room](const RectInt& other) { return room.IntersectsWith(other); })) {
      ++failures;
      continue;
    }
    rooms_.push_back(room);
    failures = 0;
    OutlineRoom(room);
  }
}

// Digs only the one-cell ring along the room's edge and leaves the middle as wall: a 5 by 5 room
// gets 16 floor cells around 9 wall cells.
void RandomLevelGenerator::OutlineRoom(const RectInt& room) {
  for (int x = room.X; x < room.Right(); ++x) {
    SetTile(Vector2Int(x, room.Y), TileType::Floor);
    SetTile(Vector2Int(x, room.Bottom() - 1), TileType::Floor);
  }
  for (int y = room.Y; y < room.Bottom(); ++y) {
    SetTile(Vector2Int(room.X, y), TileType::Floor);
    SetTile(Vector2Int(room.Right() - 1, y), TileType::Floor);
  }
}

void RandomLevelGenerator::ConnectRooms() {
  // Sorting by Y puts the upper room first in each pair, which the vertical branch below needs for
  // a positive gap. It also changes the order that Rooms() returns.
  std::stable_sort(rooms_.begin(), rooms_.end(),
                   [](const RectInt& a, const RectInt& b) { return a.Y < b.Y; });
  for (std::size_t i = 1; i < rooms_.size(); ++i) {
    const RectInt& previous = rooms_[i - 1];
    const RectInt& current = rooms_[i];
    // A free column between the rooms selects a sideways corridor. Otherwise their columns overlap
    // or touch, so the free space must lie between their rows.
    if (previous.Right() < current.X || current.Right() < previous.X) {
      const bool previousIsLeft = previous.Right() < current.X;
      const RectInt& first = previousIsLeft ? previous : current;
      const RectInt& second = previousIsLeft ? current : previous;
      const int y1 = RandomX::Next(first.Y, first.Bottom());
      const int y2 = RandomX::Next(second.Y, second.Bottom());
      const int gap = second.X - first.Right();
      // The corridor bends halfway. A gap of 5 gives a first leg of 2 cells, then the crossing
      // column, then a second leg of 3 cells that starts on that column. With a gap of 1 the first
      // leg has no length and the crossing column fills the gap.
      const int half = gap / 2;
      Fill(RectInt(first.Right(), y1, half, 1), TileType::Floor);
      Fill(RectInt(first.Right() + half, std::min(y1, y2), 1, std::abs(y2 - y1) + 1),
           TileType::Floor);
      Fill(RectInt(first.Right() + half, y2, gap - half, 1), TileType::Floor);
    } else {
      const int x1 = RandomX::Next(previous.X, previous.Right());
      const int x2 = RandomX::Next(current.X, current.Right());
      const int gap = current.Y - previous.Bottom();
      const int half = gap / 2;
      Fill(RectInt(x1, previous.Bottom(), 1, half), TileType::Floor);
      Fill(RectInt(std::min(x1, x2), previous.Bottom() + half, std::abs(x2 - x1) + 1, 1),
           TileType::Floor);
      Fill(RectInt(x2, previous.Bottom() + half, 1, gap - half), TileType::Floor);
    }
  }
}

// Picks one corridor start for each side of the map, taken from the room that reaches furthest
// that way. Left and top starts lie on the room's own outline, while right and bottom starts lie
// one cell beyond it, since Right() and Bottom() are exclusive.
std::vector<RandomLevelGenerator::EdgeCorridor> RandomLevelGenerator::RandomStatus() const {
  std::vector<EdgeCorridor> corridors;
  if (rooms_.empty()) {
    return corridors;
  }
  // min_element and max_element both return the first of equals.
  const RectInt& left = *std::min_element(
      rooms_.begin(), rooms_.end(), [](const RectInt& a, const RectInt& b) { return a.X < b.X; });
  const RectInt& top = *std::min_element(
      rooms_.begin(), rooms_.end(), [](const RectInt& a, const RectInt& b) { return a.Y < b.Y; });
  const RectInt& right =
      *std::max_element(rooms_.begin(), rooms_.end(),
                        [](const RectInt& a, const RectInt& b) { return a.Right() < b.Right(); });
  const RectInt& bottom =
      *std::max_element(rooms_.begin(), rooms_.end(),
                        [](const RectInt& a, const RectInt& b) { return a.Bottom() < b.Bottom(); });
  const EdgeCorridor candidates[] = {
      {Vector2Int(left.X, RandomX::Next(left.Y, left.Bottom())), Direction::CARDINAL[0]},
      {Vector2Int(RandomX::Next(top.X, top.Right()), top.Y), Direction::CARDINAL[1]},
      {Vector2Int(right.Right(), RandomX::Next(right.Y, right.Bottom())), Direction::CARDINAL[2]},
      {Vector2Int(RandomX::Next(bottom.X, bottom.Right()), bottom.Bottom()),
       Direction::CARDINAL[3]},
  };
  for (const EdgeCorridor& corridor : candidates) {
    if (IsInsideBorder(corridor.position)) {
      corridors.push_back(corridor);
    }
  }
  return corridors;
}

// Tries straight ahead first, then the two sideways directions; going back is left out so that a
// corridor does not simply retrace its last step. A turn is considered only when a room blocks the
// way.
std::optional<Vector2Int> RandomLevelGenerator::NextDirection(const Vector2Int& direction,
                                                              const Vector2Int& position) const {
  std::vector<Vector2Int> candidates = {direction};
  for (const Vector2Int& other : Direction::CARDINAL) {
    if (other != direction && other != direction * -1) {
      candidates.push_back(other);
    }
  }
  for (const Vector2Int& candidate : candidates) {
    const Vector2Int next = position + candidate;
    if (!IsInsideBorder(next)) {
      // Meeting the border ends the corridor at once instead of trying another direction.
      return std::nullopt;
    }
    if (!IsRoomContains(next)) {
      return candidate;
    }
  }
  return std::nullopt;
}

void RandomLevelGenerator::DigEdgeCorridors() {
  for (EdgeCorridor corridor : RandomStatus()) {
    SetTile(corridor.position, TileType::Floor);
    // The starting direction is passed in each time, not the last step, so after a sidestep the
    // corridor tries to go straight again.
    while (const auto step = NextDirection(corridor.direction, corridor.position)) {
      corridor.position = corridor.position + *step;
      SetTile(corridor.position, TileType::Floor);
    }
  }
}

Vector2Int RandomLevelGenerator::PickWalkStart() const {
  // Rooms left over from an earlier run on this object may leave no floor.
  bool anyFloor = false;
  for (int x = 1; x < DungenonWidth() - 1 && !anyFloor; ++x) {
    for (int y = 1; y < DungenonHeight() - 1 && !anyFloor; ++y) {
      anyFloor = Item(x, y) == TileType::Floor;
    }
  }
  if (!anyFloor) {
    throw std::runtime_error("No floor cell to start the walk on the " +
                             SizeText(DungenonWidth(), DungenonHeight()) + " map");
  }
  // Drawing until a floor cell turns up can only end because the scan above found one in the same
  // range.
  while (true) {
    const int x = RandomX::Next(1, DungenonWidth() - 1);
    const int y = RandomX::Next(1, DungenonHeight() - 1);
    if (Item(x, y) == TileType::Floor) {
      return Vector2Int(x, y);
    }
  }
}

void RandomLevelGenerator::RandomWalk(Vector2Int position, const std::array<float, 4>& cumulative) {
  const double area = static_cast<double>(DungenonWidth() - 2) * (DungenonHeight() - 2);
  // Fewer rooms mean a longer walk: the factor is 1 with two rooms and 2 with one. On a 30 by 30
  // map the area is 784, so the target is 54 to 108 cells with two rooms and 109 to 218 with one.
  const int roomFactor = maxRoomCount_ - static_cast<int>(rooms_.size()) + 1;
  const int target = RandomX::Next(static_cast<int>(area * 0.07 * roomFactor),
                                   static_cast<int>(area * 0.14 * roomFactor));
  const long long maxRuns = static_cast<long long>(area) * kMaxWalkRunsPerCell;
  int dug = 0;
  for (long long runs = 0; dug < target; ++runs) {
    if (runs == maxRuns) {
      throw std::runtime_error("The random walk dug only " + std::to_string(dug) + " of " +
                               std::to_string(target) + " cells on the " +
                               SizeText(DungenonWidth(), DungenonHeight()) + " map in " +
                               std::to_string(maxRuns) + " runs");
    }
    const float roll = RandomX::Next(0.0f, 1.0f);
    const auto chosen = std::find_if(cumulative.begin(), cumulative.end(),
                                     [roll](float bound) { return roll <= bound; });
    // A roll above the last sum falls back to index 0, which covers weights that add up to
    // slightly less than 1 through rounding.
    const std::size_t index = chosen == cumulative.end() ? 0 : chosen - cumulative.begin();
    const Vector2Int direction = Direction::CARDINAL[index];
    const int steps = RandomX::Next(1, 5);
    for (int step = 0; step < steps; ++step) {
      const Vector2Int next = position + direction;
      if (!IsInsideBorder(next)) {
        break;
      }
      position = next;
      // The walk may cross a room's middle but leaves its wall standing. Only cells newly turned
      // to floor count towards the target, so walking over old floor uses up runs without
      // progress.
      if (Item(position) != TileType::Floor && !IsRoomContains(position)) {
        SetTile(position, TileType::Floor);
        ++dug;
      }
    }
  }
}

void RandomLevelGenerator::FillLargeFloor() {
  Grid<bool> visited;
  visited.SetSize(DungenonWidth(), DungenonHeight(), false);
  const auto isVisited = [&visited](const Vector2Int& c) { return visited.GetItem(c.x, c.y); };
  OrderedPointSet collected;
  std::vector<Vector2Int> unvisited;
  // A cell joins when all eight neighbours are floor and its unvisited
  // neighbours form one arc; the map is only written once all are found.
  const auto enter = [&](const Vector2Int& cell) {
    // Passing this test puts the cell at least two steps from the map edge, because the outermost
    // ring is wall. The search can therefore read the neighbours of its neighbours without leaving
    // the map.
    for (const Vector2Int& d : Direction::ALL) {
      if (Item(cell + d) != TileType::Floor) {
        return false;
      }
    }
    int visitedCount = isVisited(cell) ? 1 : 0;
    unvisited.clear();
    for (const Vector2Int& d : Direction::ALL) {
      if (isVisited(cell + d)) {
        ++visitedCount;
      } else {
        unvisited.push_back(d);
      }
    }
    if (visitedCount == 9 || !Direction::ByPass(unvisited)) {
      return false;
    }
    collected.Add(cell);
    visited.SetItem(cell.x, cell.y, true);
    return true;
  };
  // Depth first like a recursion, but on an explicit stack so large maps
  // cannot exhaust the call stack.
  struct Frame {
    Vector2Int cell;
    std::size_t next;
  };
  std::vector<Frame> stack;
  for (int x = 1; x <= DungenonWidth() - 2; ++x) {
    for (int y = 1; y <= DungenonHeight() - 2; ++y) {
      const Vector2Int start(x, y);
      if (isVisited(start) || !enter(start)) {
        continue;
      }
      stack.push_back({start, 0});
      while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == Direction::ALL.size()) {
          stack.pop_back();
          continue;
        }
        // The index advances before the push, so this frame resumes at the following neighbour.
        // The push may also move the stack's storage, so top must not be used after it.
        const Vector2Int neighbour = top.cell + Direction::ALL[top.next++];
        if (!isVisited(neighbour) && enter(neighbour)) {
          stack.push_back({neighbour, 0});
        }
      }
    }
  }
  // Writing walls during the search would make nearby cells fail the all-floor test and stop
  // clumps from growing.
  for (const Vector2Int& cell : collected.Items()) {
    SetTile(cell, TileType::Wall);
  }
}

void RandomLevelGenerator::GenerateBoxSlots() {
  for (HPVectorContainer& container : boxSlotsWaitFor_) {
    container.Clear();
  }
  std::vector<Vector2Int> directions;
  const auto isSlot = [&directions](const Grid<TileType>& tiles, const Vector2Int& cell,
                                    int openSides) {
    const auto tile = [&tiles](const Vector2Int& c) { return tiles.GetItem(c.x, c.y); };
    // Cells without an open side have no list to go into, since the index is openSides - 1.
    // Rejecting them first also avoids a random draw.
    if (openSides == 0) {
      return false;
    }
    // Walls are considered with chance 1 in 20; the draw is made only for them.
    if (tile(cell) == TileType::Wall && RandomX::Next(0, 20) != 0) {
      return false;
    }
    directions.clear();
    for (const Vector2Int& d : Direction::ALL) {
      if (tile(cell + d) != TileType::Wall) {
        directions.push_back(d);
      }
    }
    // One open side is enough by itself; with more, the surrounding non-wall cells must also pass
    // Direction::ByPass.
    return openSides == 1 || Direction::ByPass(directions);
  };
  for (const BoxSlot& slot : FindBoxSlots(isSlot)) {
    boxSlotsWaitFor_[static_cast<std::size_t>(slot.openSides - 1)].Add(slot.cell);
  }
}

}  // namespace vesk
