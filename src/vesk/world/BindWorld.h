#pragma once

#include "luabind/RegistrationList.h"

namespace luabind {
class LuaState;
}

namespace vesk {

// World generation and path finding as scripts see them: Vector2Int, the
// tile and terrain enumerations, the grid of tile types (Grid_TileType),
// DungenonGrid, DungeonGenerator, Node, AStarGrid and AStar.
//
// What a script gets from inside an object it made (the generator's grid,
// the nodes of a path-finding grid) shares that object's ownership, so the
// part stays valid however long the script keeps it.
class BindWorld {
 public:
  static luabind::RegistrationList List();

 private:
  static void RegisterVector2Int(luabind::LuaState& state);
  static void RegisterEnumerations(luabind::LuaState& state);
  static void RegisterTileGrid(luabind::LuaState& state);
  static void RegisterDungenonGrid(luabind::LuaState& state);
  static void RegisterDungeonGenerator(luabind::LuaState& state);
  static void RegisterNode(luabind::LuaState& state);
  static void RegisterAStarGrid(luabind::LuaState& state);
  static void RegisterAStar(luabind::LuaState& state);
};

}  // namespace vesk
