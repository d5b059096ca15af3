#pragma once

#include "luabind/RegistrationList.h"

namespace luabind {
class LuaState;
}

namespace vesk {

// Tile maps as scripts see them: MeshMode, TileMeshSettings, TileMapData,
// TileChunkManager, TileMapBehaviour, the chunk behaviours
// (TileMeshBehaviour, TileMeshSingleQuadBehaviour, TileMeshQuadGridBehaviour)
// and TileSheet, with the engine's sprites as tiles. Sheets made by scripts
// live as long as the state.
class BindTilemap {
 public:
  static luabind::RegistrationList List();

 private:
  static void RegisterMeshMode(luabind::LuaState& state);
  static void RegisterTileMeshSettings(luabind::LuaState& state);
  static void RegisterTileMapData(luabind::LuaState& state);
  static void RegisterTileMeshBehaviour(luabind::LuaState& state);
  static void RegisterTileMeshSingleQuadBehaviour(luabind::LuaState& state);
  static void RegisterTileMeshQuadGridBehaviour(luabind::LuaState& state);
  static void RegisterTileChunkManager(luabind::LuaState& state);
  static void RegisterTileMapBehaviour(luabind::LuaState& state);
  static void RegisterTileSheet(luabind::LuaState& state);
};

}  // namespace vesk
