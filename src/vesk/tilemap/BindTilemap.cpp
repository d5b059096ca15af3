/*
 * Describes the tile map types to a Lua state, so that scripts can build settings, drive maps and
 * chunks and make sprite sheets. List hands out the register functions, and each one chains names,
 * accessors and methods onto state.Vesk(). Many entries point straight at C++ members; lambdas
 * step in where an overload must be picked, an optional turned into a pointer or a new object
 * given an owner. The map is the way in to the rest: scripts read ChunkManager and MapData from a
 * TileMapBehaviour and get chunks from the manager.
 */
#include "vesk/tilemap/BindTilemap.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"
#include "luabind/LuaState.h"
#include "luabind/ScriptObjects.h"
#include "vesk/tilemap/MeshMode.h"
#include "vesk/tilemap/TileChunkManager.h"
#include "vesk/tilemap/TileMapBehaviour.h"
#include "vesk/tilemap/TileMapComponents.h"
#include "vesk/tilemap/TileMapData.h"
#include "vesk/tilemap/TileMeshBehaviour.h"
#include "vesk/tilemap/TileMeshQuadGridBehaviour.h"
#include "vesk/tilemap/TileMeshSettings.h"
#include "vesk/tilemap/TileMeshSingleQuadBehaviour.h"
#include "vesk/tilemap/TileSheet.h"

namespace vesk {

// Each function comes after those for the tile map types it mentions: MeshMode before the settings
// that take it, TileMeshBehaviour before the two chunk classes that name it as their base, and the
// manager before the map that returns it. A new type should keep to this order.
luabind::RegistrationList BindTilemap::List() {
  return luabind::RegistrationList({
      &BindTilemap::RegisterMeshMode,
      &BindTilemap::RegisterTileMeshSettings,
      &BindTilemap::RegisterTileMapData,
      &BindTilemap::RegisterTileMeshBehaviour,
      &BindTilemap::RegisterTileMeshSingleQuadBehaviour,
      &BindTilemap::RegisterTileMeshQuadGridBehaviour,
      &BindTilemap::RegisterTileChunkManager,
      &BindTilemap::RegisterTileMapBehaviour,
      &BindTilemap::RegisterTileSheet,
  });
}

// The script names repeat those MeshModeText returns, so error texts and scripts speak of the same
// modes. A new mode needs an entry here as well as there.
void BindTilemap::RegisterMeshMode(luabind::LuaState& state) {
  state.Vesk().Enum<MeshMode>(
      "MeshMode", {{"SingleQuad", MeshMode::SingleQuad}, {"QuadGrid", MeshMode::QuadGrid}});
}

// Registered as a value class, unlike the map and chunk types. The constructors grow by one
// argument at a time, so scripts can leave out the trailing ones, and the C++ type needs a
// matching constructor for each form.
void BindTilemap::RegisterTileMeshSettings(luabind::LuaState& state) {
  using S = TileMeshSettings;
  state.Vesk()
      .ValueClass<S>("TileMeshSettings")
      .Description("How many tiles a map has, their texels and size, and how they are drawn.")
      .Constructor<int, int>({"tilesX", "tilesY"})
      .Constructor<int, int, int>({"tilesX", "tilesY", "tileResolution"})
      .Constructor<int, int, int, float>({"tilesX", "tilesY", "tileResolution", "tileSize"})
      .Constructor<int, int, int, float, MeshMode>(
          {"tilesX", "tilesY", "tileResolution", "tileSize", "meshMode"})
      .Property("TilesX", &S::TilesX, &S::SetTilesX)
      .Property("TilesY", &S::TilesY, &S::SetTilesY)
      .Property("TileResolution", &S::TileResolution, &S::SetTileResolution)
      .Property("TileSize", &S::TileSize, &S::SetTileSize)
      .Property("MeshMode", &S::MeshMode, &S::SetMeshMode)
      .Method("Equals", &S::Equals, {"other"})
      .Method("GetHashCode", &S::GetHashCode);
}

// The sizes and the count come with getters alone, and no method here stores a sprite. Scripts
// change the data through the map instead, with SetTile, ClearTiles or new MeshSettings, which
// keep it in step with the chunks' size.
void BindTilemap::RegisterTileMapData(luabind::LuaState& state) {
  using D = TileMapData;
  // HasTile has no member of its own behind it: it is true when GetItem returns a sprite for the
  // tile.
  state.Vesk()
      .Class<D>("TileMapData")
      .Description("Which tiles of a map hold a sprite.")
      .Property("SizeX", &D::SizeX)
      .Property("SizeY", &D::SizeY)
      .Property("Count", &D::Count)
      .Method("IsInBounds", &D::IsInBounds, {"x", "y"})
      .Method("HasTile", [](const D& data, int x, int y) { return data.GetItem(x, y) != nullptr; },
              {"x", "y"})
      .Method("GetItem", &D::GetItem, {"x", "y"});
}

void BindTilemap::RegisterTileMeshBehaviour(luabind::LuaState& state) {
  using B = TileMeshBehaviour;
  state.Vesk()
      .Class<B, engine::Behaviour>("TileMeshBehaviour")
      .Description("One chunk of a tile map, rebuilt when its settings change.")
      .Property(
          "Settings", [](const B& chunk) { return chunk.Settings(); },
          [](B& chunk, const std::optional<TileMeshSettings>& value) {
            // An absent value reaches the chunk as a null pointer. The pointer otherwise leads
            // into the argument, so it is good only for the length of this call.
            chunk.SetSettings(value ? &*value : nullptr);
          })
      .Method("GetTileBoundsLocal", &B::GetTileBoundsLocal, {"x", "y"})
      .Method("GetTileBoundsWorld", &B::GetTileBoundsWorld, {"x", "y"});
}

// The lambda settles on the overload that fills a tile with one colour. The overload for a span of
// pixels, which the map's PaintEmptyTile uses, is not offered to scripts here.
void BindTilemap::RegisterTileMeshSingleQuadBehaviour(luabind::LuaState& state) {
  using Q = TileMeshSingleQuadBehaviour;
  state.Vesk()
      .Class<Q, TileMeshBehaviour>("TileMeshSingleQuadBehaviour")
      .Description("A chunk drawn as one quad with tiles painted into its texture.")
      .Method("SetTile",
              [](Q& chunk, int x, int y, engine::Color color) { chunk.SetTile(x, y, color); },
              {"x", "y", "color"})
      .Property("TextureDirty", &Q::TextureDirty);
}

// Adds no members of its own: settings and tile bounds are registered on the base class named
// here.
void BindTilemap::RegisterTileMeshQuadGridBehaviour(luabind::LuaState& state) {
  state.Vesk()
      .Class<TileMeshQuadGridBehaviour, TileMeshBehaviour>("TileMeshQuadGridBehaviour")
      .Description("A chunk drawn as a quad per tile, from one shared texture.");
}

// No constructor and no Initialize are registered, so a script gets a manager from a map's
// ChunkManager, already tied to that map. Setting Settings here reaches the manager and its chunks
// alone; the map's MeshSettings also updates the map's own copy and the size of its tile data.
void BindTilemap::RegisterTileChunkManager(luabind::LuaState& state) {
  using M = TileChunkManager;
  state.Vesk()
      .Class<M>("TileChunkManager")
      .Description("The chunk objects of one tile map, found again by name.")
      .Property("Initialized", &M::Initialized)
      .Property(
          "Settings", [](const M& manager) { return manager.Settings(); },
          [](M& manager, const TileMeshSettings& value) { manager.SetSettings(value); })
      .Property("ChunkSize", &M::ChunkSize)
      .Property("Chunk", &M::Chunk)
      .Method("GetChunk", &M::GetChunk, {"tileX", "tileY"})
      .Method("CreateChunk", &M::CreateChunk, {"x", "y"})
      .Method("DeleteChunk", &M::DeleteChunk, {"x", "y"})
      .Method("DeleteAllChunks", &M::DeleteAllChunks)
      .StaticMethod("ChunkName", &M::ChunkName, {"x", "y"});
}

void BindTilemap::RegisterTileMapBehaviour(luabind::LuaState& state) {
  using T = TileMapBehaviour;
  // Scripts add maps and chunks by class name, and Instantiate copies them.
  TileMapComponents::Register();
  // SetTile and PaintTile differ in what lasts. SetTile also stores the sprite in the map data, so
  // it is drawn again after a change of mesh mode or a CreateMesh; painted colours go to the chunk
  // alone and are not replayed.
  state.Vesk()
      .Class<T, engine::Behaviour>("TileMapBehaviour")
      .Description("A tile map drawn by chunk objects below its own.")
      .Property(
          "MeshSettings", [](const T& map) { return map.MeshSettings(); },
          [](T& map, const std::optional<TileMeshSettings>& value) {
            // An absent value becomes a null pointer, which SetMeshSettings turns into a
            // std::invalid_argument.
            map.SetMeshSettings(value ? &*value : nullptr);
          })
      // The manager lives as long as the map keeps it; scripts read it anew.
      .Property("ChunkManager", [](T& map) { return &map.ChunkManager(); })
      .Property("MapData", [](const T& map) { return &map.MapData(); })
      .Property("TileCount", &T::TileCount)
      .Property("HasMesh", &T::HasMesh)
      .Method("ClearTiles", &T::ClearTiles)
      .Method("CreateMesh", &T::CreateMesh)
      .Method("DestroyMesh", &T::DestroyMesh)
      .Method("GetTileBoundsLocal", &T::GetTileBoundsLocal, {"x", "y"})
      .Method("GetTileBoundsWorld", &T::GetTileBoundsWorld, {"x", "y"})
      .Method("IsInBounds", &T::IsInBounds, {"x", "y"})
      .Method("SetTile", &T::SetTile, {"x", "y", "sprite"})
      .Method("PaintTile", &T::PaintTile, {"x", "y", "color"})
      .Method("PaintEmptyTile", &T::PaintEmptyTile, {"x", "y"});
}

void BindTilemap::RegisterTileSheet(luabind::LuaState& state) {
  using S = TileSheet;
  // Sheets a script makes live as long as its state, like its sprites.
  luabind::ScriptObjects* kept = &luabind::ScriptObjects::Of(state.Raw());
  // Lookup and Contains are each registered twice, by name and by id, and the casts pick the C++
  // overload by its signature. Lookup turns a name into an id or an id into a name, so the
  // argument's type decides the result's.
  state.Vesk()
      .Class<S, engine::Object>("TileSheet")
      .Description("Sprites with stable ids: a new one takes the smallest free id.")
      .Constructor([kept] { return kept->Keep(std::make_unique<S>()); })
      .Constructor(
          [kept](std::string name) { return kept->Keep(std::make_unique<S>(std::move(name))); },
          {"name"})
      .StaticMethod(
          "Load",
          [kept](const engine::Ref<engine::AssetBundle>& bundle, std::string_view sheetName) {
            // The check comes before the bundle is dereferenced, so a missing one gives the script
            // an error that names the argument.
            if (!bundle) throw std::invalid_argument(TileMeshBehaviour::NullValueMessage("bundle"));
            return kept->Keep(S::Load(*bundle, sheetName));
          },
          {"bundle", "sheetName"})
      .Property("Names", &S::Names)
      .Property("Ids", &S::Ids)
      .Property("Count", &S::Count)
      .Method("Lookup", static_cast<int (S::*)(std::string_view) const>(&S::Lookup), {"name"})
      .Method("Lookup", static_cast<std::string (S::*)(int) const>(&S::Lookup), {"id"})
      .Method("Contains", static_cast<bool (S::*)(std::string_view) const>(&S::Contains), {"name"})
      .Method("Contains", static_cast<bool (S::*)(int) const>(&S::Contains), {"id"})
      .Method("Add", &S::Add, {"sprite"})
      .Method("Get", &S::Get, {"id"})
      .Method("Remove", &S::Remove, {"id"});
}

}  // namespace vesk
