#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <set>
#include <vector>

#include "vesk/world/Grid.h"
#include "vesk/world/RectInt.h"
#include "vesk/world/TileType.h"
#include "vesk/world/Vector2Int.h"

namespace vesk {

// Opens doors between the carved regions of a rooms-and-maze map until they
// are joined. The merge-table rule the generator has always used decides
// every map it connects. Its table is not a true union (an entry that pointed
// at a merged region keeps pointing at it), so it can cycle for ever or run
// out of connectors while parts are still apart; from there a union of
// regions finishes the joining.
class RegionConnection {
 public:
  // States of the table rule explored to tell whether it can still get
  // anywhere; past this many it is taken to be stuck.
  static constexpr std::size_t kMaxExploredStates = 4096;

  // `regions` numbers the carved cells 0 .. regionCount - 1, -1 elsewhere.
  RegionConnection(Grid<TileType>& tiles, const Grid<int>& regions, int regionCount,
                   const std::vector<RectInt>& rooms, int extraConnectorChance);
  RegionConnection(const RegionConnection&) = delete;
  RegionConnection& operator=(const RegionConnection&) = delete;

  void Connect();

  // Whether every room has a cell of the ring just outside it that is not a wall.
  static bool IsAllRoomsOpened(const Grid<TileType>& tiles, const std::vector<RectInt>& rooms);

 private:
  struct Connector {
    Vector2Int cell;
    std::array<int, 4> regions;  // distinct, in CARDINAL order of first sight
    int count;
  };
  // Between two steps that get somewhere, a step only rewrites entries of
  // merged regions in the table (and may make its connector a door, which
  // matters only to the last stop).
  using Table = std::vector<int>;
  // The tables met since the table rule last got somewhere, and once one
  // came round again, which of them can still get somewhere.
  struct Progress {
    std::set<Table> seen;
    bool explored = false;
    std::map<Table, bool> canProgress;
  };
  // A step of the table rule from a table: whether it got somewhere, and
  // the table it left otherwise.
  struct Step {
    bool progress;
    Table next;
  };

  static std::vector<Connector> FindConnectors(const Grid<TileType>& tiles,
                                               const Grid<int>& regions);
  bool IsBesideDoor(const Vector2Int& cell) const;
  // Drops the connectors `isJoined` accepts; each becomes an extra door with
  // the extra-connector chance unless it is beside a door.
  template <typename IsJoined>
  void DropJoined(std::vector<Connector>& connectors, const IsJoined& isJoined);

  // What a pick of the table rule did.
  enum class Pick {
    Stopped,       // one region is left open and every room has an opening
    GotSomewhere,  // closed a region or dropped connectors
    Changed,       // only rewrote the table or made a door
    Unchanged,
  };

  void RunTableRule();
  Pick PickByTable();
  // A door whose pick would change nothing.
  bool IsSpent(const Connector& connector) const;
  static bool IsJoinedByTable(const Connector& connector, const Table& merged);
  bool CanStillProgress(Progress& progress);
  Step Simulate(const Table& merged, std::size_t picked) const;
  void Explore(const Table& from, Progress& progress);
  // Whether the rule would stop once every connector left were a door.
  bool CanStillStop();

  void JoinTheRest();

  Grid<TileType>& tiles_;
  const Grid<int>& regions_;
  int regionCount_;
  const std::vector<RectInt>& rooms_;
  int extraConnectorChance_;
  std::vector<Connector> connectors_;
  Table merged_;
  std::vector<bool> open_;
  int openCount_ = 0;
};

}  // namespace vesk
