#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "vesk/world/DungenonGrid.h"

namespace vesk {

// The scripts' entry point for a generated level: fills its one grid with the
// routine named by the algorithm (any other name gives a random level).
class DungeonGenerator {
 public:
  DungenonGrid& Generate(int sizeX, int sizeY, std::string_view algorithm = {});

  // The routines behind the names; each resizes and rewrites the same grid.
  void GenerateSquare(int sizeX, int sizeY);
  void GenerateRandomLevel(int sizeX, int sizeY);
  void GenerateRoomsAndMaze(int sizeX, int sizeY);

  DungenonGrid& GetGrid();

 private:
  // Ordinal comparison ignoring case.
  struct IgnoreCaseLess {
    bool operator()(std::string_view a, std::string_view b) const;
  };
  using Routine = std::function<void(DungeonGenerator&, int, int)>;

  DungenonGrid grid_;
  std::map<std::string, Routine, IgnoreCaseLess> functors_;
};

}  // namespace vesk
