/*
 * Turns wall cells that touch two or more regions into doors, picked at random, until the regions
 * hang together or no such cell is left to try. Connect first lets PickByTable work through
 * connectors_, recording merges in merged_ and closed regions in open_, while CanStillProgress and
 * Explore watch for a table that can only go round in circles. JoinTheRest then reads the doors
 * back from tiles_ into a RegionSets and opens more where parts are still apart. Both phases write
 * their doors straight into tiles_, so the second must run after the first.
 */
#include "vesk/world/RegionConnection.h"

#include <algorithm>
#include <deque>
#include <numeric>

#include "vesk/world/Direction.h"
#include "vesk/world/RandomX.h"

namespace vesk {
namespace {

// The union of regions that finishes the joining, with path halving.
class RegionSets {
 public:
  // Each region starts as its own root, so there are as many sets as regions.
  explicit RegionSets(int count) : parents_(static_cast<std::size_t>(count)), count_(count) {
    std::iota(parents_.begin(), parents_.end(), 0);
  }

  // Each step points the region at its grandparent and jumps there. With the chain 3 -> 2 -> 1 ->
  // 0, Find(3) sets the parent of 3 to 1, moves to 1, then to 0 and returns 0.
  int Find(int region) {
    while (parents_[static_cast<std::size_t>(region)] != region) {
      int& parent = parents_[static_cast<std::size_t>(region)];
      parent = parents_[static_cast<std::size_t>(parent)];
      region = parent;
    }
    return region;
  }

  void Unite(int a, int b) {
    const int rootA = Find(a);
    const int rootB = Find(b);
    // Only two different roots lower the count; regions already together must leave it alone,
    // since JoinTheRest stops on it.
    if (rootA != rootB) {
      parents_[static_cast<std::size_t>(rootB)] = rootA;
      --count_;
    }
  }

  int Count() const { return count_; }

 private:
  std::vector<int> parents_;
  int count_;
};

}  // namespace

// Tiles, regions and rooms are kept as references, so they must outlive this object.
RegionConnection::RegionConnection(Grid<TileType>& tiles, const Grid<int>& regions, int regionCount,
                                   const std::vector<RectInt>& rooms, int extraConnectorChance)
    : tiles_(tiles),
      regions_(regions),
      regionCount_(regionCount),
      rooms_(rooms),
      extraConnectorChance_(extraConnectorChance) {}

void RegionConnection::Connect() {
  connectors_ = FindConnectors(tiles_, regions_);
  RunTableRule();
  JoinTheRest();
}

// The rows above and below are read with their corners, the side columns without. A room at (2, 2)
// of size 3 x 2 reads x 1 to 5 on rows 1 and 4, then y 2 to 3 on columns 1 and 5. The ring is read
// with no bounds check here, so rooms need a margin of one cell. With no rooms the answer is true.
bool RegionConnection::IsAllRoomsOpened(const Grid<TileType>& tiles,
                                        const std::vector<RectInt>& rooms) {
  const auto isWall = [&tiles](int x, int y) { return tiles.GetItem(x, y) == TileType::Wall; };
  const auto isOpened = [&isWall](const RectInt& room) {
    for (int x = room.X - 1; x <= room.Right(); ++x) {
      if (!isWall(x, room.Y - 1) || !isWall(x, room.Bottom())) {
        return true;
      }
    }
    for (int y = room.Y; y < room.Bottom(); ++y) {
      if (!isWall(room.X - 1, y) || !isWall(room.Right(), y)) {
        return true;
      }
    }
    return false;
  };
  return std::all_of(rooms.begin(), rooms.end(), isOpened);
}

std::vector<RegionConnection::Connector> RegionConnection::FindConnectors(
    const Grid<TileType>& tiles, const Grid<int>& regions) {
  std::vector<Connector> connectors;
  // The outermost cells are left out so that the four neighbours read below lie inside the grid.
  for (int x = 1; x <= tiles.SizeX() - 2; ++x) {
    for (int y = 1; y <= tiles.SizeY() - 2; ++y) {
      if (tiles.GetItem(x, y) != TileType::Wall) {
        continue;
      }
      Connector connector{Vector2Int(x, y), {}, 0};
      for (const Vector2Int& direction : Direction::CARDINAL) {
        const Vector2Int next = connector.cell + direction;
        const int region = regions.GetItem(next.x, next.y);
        // Only the filled part of the array is searched; the zeros behind it would otherwise pass
        // for region 0.
        const auto end = connector.regions.begin() + connector.count;
        if (region != -1 && std::find(connector.regions.begin(), end, region) == end) {
          connector.regions[static_cast<std::size_t>(connector.count++)] = region;
        }
      }
      // Later code relies on this minimum of two: regions[0] is the destination of a merge and the
      // rest are its sources.
      if (connector.count >= 2) {
        connectors.push_back(connector);
      }
    }
  }
  return connectors;
}

// Reads the tiles as they are now, so an extra door made earlier in the same DropJoined pass also
// counts and two extra doors never end up side by side.
bool RegionConnection::IsBesideDoor(const Vector2Int& cell) const {
  return std::any_of(Direction::CARDINAL.begin(), Direction::CARDINAL.end(),
                     [&](const Vector2Int& d) {
                       const Vector2Int next = cell + d;
                       return tiles_.GetItem(next.x, next.y) == TileType::Door;
                     });
}

// Compacts the list in place and keeps its order. The write index never passes the read position,
// so no connector is overwritten before it has been looked at.
template <typename IsJoined>
void RegionConnection::DropJoined(std::vector<Connector>& connectors, const IsJoined& isJoined) {
  std::size_t kept = 0;
  for (const Connector& connector : connectors) {
    if (!isJoined(connector)) {
      connectors[kept++] = connector;
      continue;
    }
    // The number is drawn before the door check, so each dropped connector uses up one draw
    // whether or not a door is near. Swapping the two tests would shift the random sequence and
    // change the maps.
    if (RandomX::Next(0, 100) < extraConnectorChance_ && !IsBesideDoor(connector.cell)) {
      tiles_.SetItem(connector.cell.x, connector.cell.y, TileType::Door);
    }
  }
  connectors.resize(kept);
}

// Starts with each region pointing at itself and open. The loop ends when PickByTable reports a
// stop, when connectors or open regions run out, or when further picks can no longer get anywhere.
void RegionConnection::RunTableRule() {
  merged_.resize(static_cast<std::size_t>(regionCount_));
  std::iota(merged_.begin(), merged_.end(), 0);
  open_.assign(static_cast<std::size_t>(regionCount_), true);
  openCount_ = regionCount_;
  Progress progress;
  Pick last = Pick::Changed;
  while (openCount_ > 0 && !connectors_.empty()) {
    // One pick without effect says nothing about the other connectors, so each is checked before
    // giving up.
    if (last == Pick::Unchanged && std::all_of(connectors_.begin(), connectors_.end(),
                                               [this](const Connector& c) { return IsSpent(c); })) {
      return;  // every connector is a door that no pick changes any more
    }
    if (!CanStillProgress(progress)) {
      return;
    }
    last = PickByTable();
    if (last == Pick::Stopped) {
      return;
    }
    // The tables seen and the verdicts on them hold only for one set of open regions and one
    // connector list. Both may just have changed, so the search starts afresh.
    if (last == Pick::GotSomewhere) {
      progress = Progress{};
    }
  }
}

RegionConnection::Pick RegionConnection::PickByTable() {
  // A copy, because DropJoined may move or remove the element in connectors_ further down.
  const Connector picked = RandomX::Next(connectors_);
  bool changed = tiles_.GetItem(picked.cell.x, picked.cell.y) != TileType::Door;
  tiles_.SetItem(picked.cell.x, picked.cell.y, TileType::Door);
  const int destination = merged_[static_cast<std::size_t>(picked.regions[0])];
  // The sources are all read before the first write, so the merge works from one unchanged table.
  // A connector has at most four regions, hence three sources.
  std::array<int, 3> sources{};
  for (int k = 1; k < picked.count; ++k) {
    sources[static_cast<std::size_t>(k - 1)] =
        merged_[static_cast<std::size_t>(picked.regions[static_cast<std::size_t>(k)])];
  }
  const int openBefore = openCount_;
  // The entry rewritten is that of the source, not of the region beside the connector. With the
  // table [0, 1, 1], picking regions 0 and 2 gives [0, 0, 1]: region 2 still points at 1, so this
  // connector stays in the list. A source may also equal the destination, which closes the
  // destination itself; that is how openCount_ can reach 0.
  for (int k = 0; k < picked.count - 1; ++k) {
    const std::size_t source = static_cast<std::size_t>(sources[static_cast<std::size_t>(k)]);
    changed = changed || merged_[source] != destination;
    merged_[source] = destination;
    if (open_[source]) {
      open_[source] = false;
      --openCount_;
    }
  }
  // Tested before DropJoined, so the pick that finishes the rule adds no extra doors.
  if (openCount_ == 1 && IsAllRoomsOpened(tiles_, rooms_)) {
    return Pick::Stopped;
  }
  const std::size_t connectorsBefore = connectors_.size();
  DropJoined(connectors_,
             [this](const Connector& connector) { return IsJoinedByTable(connector, merged_); });
  if (openCount_ != openBefore || connectors_.size() != connectorsBefore) {
    return Pick::GotSomewhere;
  }
  return changed ? Pick::Changed : Pick::Unchanged;
}

// Follows the writes PickByTable would make: the cell is already a door, each source already
// points at the destination, and no source is open.
bool RegionConnection::IsSpent(const Connector& connector) const {
  if (tiles_.GetItem(connector.cell.x, connector.cell.y) != TileType::Door) {
    return false;
  }
  const int destination = merged_[static_cast<std::size_t>(connector.regions[0])];
  for (int k = 1; k < connector.count; ++k) {
    const int source =
        merged_[static_cast<std::size_t>(connector.regions[static_cast<std::size_t>(k)])];
    if (merged_[static_cast<std::size_t>(source)] != destination ||
        open_[static_cast<std::size_t>(source)]) {
      return false;
    }
  }
  return true;
}

// Compares the entries as they stand and follows no chain: under [0, 0, 1] regions 1 and 2 are not
// joined. The table is a parameter so that Simulate can ask about one that was never stored.
bool RegionConnection::IsJoinedByTable(const Connector& connector, const Table& merged) {
  const int first = merged[static_cast<std::size_t>(connector.regions[0])];
  for (int k = 1; k < connector.count; ++k) {
    if (merged[static_cast<std::size_t>(connector.regions[static_cast<std::size_t>(k)])] != first) {
      return false;
    }
  }
  return true;
}

// The rule repeats for ever exactly when no steps from here lead to one that
// gets somewhere. That is looked into only once a table has come round again.
bool RegionConnection::CanStillProgress(Progress& progress) {
  // A table not met before needs no search yet. The first repeat starts Explore once, and later
  // calls only look up its verdicts.
  if (!progress.explored) {
    if (progress.seen.insert(merged_).second) {
      return true;
    }
    Explore(merged_, progress);
  }
  // A table without a verdict counts as stuck, which covers an Explore that gave up at its limit.
  const auto found = progress.canProgress.find(merged_);
  return found != progress.canProgress.end() && found->second;
}

// Repeats the merge of PickByTable on a copy, without touching tiles or drawing random numbers.
// Closing an open region or making some connector joined counts as progress, and the table is then
// left empty because nobody follows it further.
RegionConnection::Step RegionConnection::Simulate(const Table& merged, std::size_t picked) const {
  const Connector& connector = connectors_[picked];
  Table next = merged;
  const int destination = next[static_cast<std::size_t>(connector.regions[0])];
  std::array<int, 3> sources{};
  for (int k = 1; k < connector.count; ++k) {
    sources[static_cast<std::size_t>(k - 1)] =
        next[static_cast<std::size_t>(connector.regions[static_cast<std::size_t>(k)])];
  }
  for (int k = 0; k < connector.count - 1; ++k) {
    const std::size_t source = static_cast<std::size_t>(sources[static_cast<std::size_t>(k)]);
    if (open_[source]) {
      return {true, {}};
    }
    next[source] = destination;
  }
  const bool joinsOne =
      std::any_of(connectors_.begin(), connectors_.end(),
                  [&next](const Connector& c) { return IsJoinedByTable(c, next); });
  return joinsOne ? Step{true, {}} : Step{false, std::move(next)};
}

void RegionConnection::Explore(const Table& from, Progress& progress) {
  // Set before the search, so that one cut short at the limit is not started again.
  progress.explored = true;
  // Every connector stays pickable, so the doors of a stop come in time.
  const bool canStop = CanStillStop();
  std::map<Table, std::size_t> indexOf = {{from, 0}};
  // Pointers to the map's keys stay valid while it grows, since std::map never moves its nodes.
  std::vector<const Table*> tables = {&indexOf.begin()->first};
  std::vector<std::vector<std::size_t>> predecessors(1);
  std::vector<bool> good(1, canStop);
  // The list grows inside the loop, which makes this a breadth-first walk over the tables
  // reachable from the first.
  for (std::size_t current = 0; current < tables.size(); ++current) {
    bool fixed = true;
    for (std::size_t picked = 0; picked < connectors_.size(); ++picked) {
      Step step = Simulate(*tables[current], picked);
      if (step.progress) {
        good[current] = true;
        fixed = false;
        continue;
      }
      // The comparison must come before the next line, which moves the table away.
      fixed = fixed && step.next == *tables[current];
      const auto [entry, added] = indexOf.emplace(std::move(step.next), tables.size());
      if (added) {
        if (tables.size() == kMaxExploredStates) {
          return;  // taken to be stuck: nothing is recorded as able to progress
        }
        tables.push_back(&entry->first);
        predecessors.emplace_back();
        good.push_back(canStop);
      }
      predecessors[entry->second].push_back(current);
    }
    // Picks there only make doors of the connectors left, and once all
    // are doors the rule ends.
    good[current] = good[current] || fixed;
  }
  // Whatever leads to a table that gets somewhere gets somewhere too.
  std::deque<std::size_t> reached;
  // Walks the recorded steps backwards from the good tables. Each table enters the queue once at
  // most, so cycles and repeated predecessors do no harm.
  for (std::size_t i = 0; i < good.size(); ++i) {
    if (good[i]) {
      reached.push_back(i);
    }
  }
  while (!reached.empty()) {
    const std::size_t table = reached.front();
    reached.pop_front();
    for (std::size_t predecessor : predecessors[table]) {
      if (!good[predecessor]) {
        good[predecessor] = true;
        reached.push_back(predecessor);
      }
    }
  }
  for (const auto& [table, index] : indexOf) {
    progress.canProgress.emplace(table, good[index]);
  }
}

// Puts doors on the connectors left, runs the room test and then restores the old tiles. Each
// connector has its own cell, so the order of restoring does not matter.
bool RegionConnection::CanStillStop() {
  if (openCount_ != 1) {
    return false;
  }
  std::vector<TileType> before;
  for (const Connector& connector : connectors_) {
    before.push_back(tiles_.GetItem(connector.cell.x, connector.cell.y));
    tiles_.SetItem(connector.cell.x, connector.cell.y, TileType::Door);
  }
  const bool opened = IsAllRoomsOpened(tiles_, rooms_);
  for (std::size_t i = 0; i < connectors_.size(); ++i) {
    tiles_.SetItem(connectors_[i].cell.x, connectors_[i].cell.y, before[i]);
  }
  return opened;
}

// Starts from the doors on the map, not from merged_, whose entries can lag behind what is really
// connected.
void RegionConnection::JoinTheRest() {
  RegionSets sets(regionCount_);
  const auto uniteAround = [this, &sets](const Vector2Int& cell) {
    int first = -1;
    for (const Vector2Int& d : Direction::CARDINAL) {
      const int region = regions_.GetItem(cell.x + d.x, cell.y + d.y);
      if (region == -1) {
        continue;
      }
      if (first == -1) {
        first = region;
      } else {
        sets.Unite(first, region);
      }
    }
  };
  for (int x = 0; x < tiles_.SizeX(); ++x) {
    for (int y = 0; y < tiles_.SizeY(); ++y) {
      if (tiles_.GetItem(x, y) == TileType::Door) {
        uniteAround(Vector2Int(x, y));
      }
    }
  }
  // One set means that all is joined; a map without regions ends here too.
  if (sets.Count() <= 1) {
    return;
  }
  const auto isJoined = [&sets](const Connector& connector) {
    const int root = sets.Find(connector.regions[0]);
    for (int k = 1; k < connector.count; ++k) {
      if (sets.Find(connector.regions[static_cast<std::size_t>(k)]) != root) {
        return false;
      }
    }
    return true;
  };
  // Searched anew: cells that have become doors are no longer walls, so they are not offered
  // again.
  std::vector<Connector> connectors = FindConnectors(tiles_, regions_);
  // Removes joined connectors without the extra-door draw that DropJoined would make.
  std::erase_if(connectors, isJoined);
  // Each connector left spans at least two sets, so each pick lowers the count and the loop must
  // end. If the connectors run out first, the remaining parts stay apart.
  while (sets.Count() > 1 && !connectors.empty()) {
    const Connector picked = RandomX::Next(connectors);
    tiles_.SetItem(picked.cell.x, picked.cell.y, TileType::Door);
    uniteAround(picked.cell);
    DropJoined(connectors, isJoined);
  }
}

}  // namespace vesk
