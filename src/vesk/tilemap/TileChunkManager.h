#pragma once

#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "vesk/tilemap/TileMeshBehaviour.h"
#include "vesk/tilemap/TileMeshSettings.h"
#include "vesk/world/Grid.h"

namespace vesk {

class TileMapBehaviour;

// The chunks of a tile map: child objects of the map named "Mesh@x,y", each
// with a tile-mesh behaviour of the settings' mesh mode. A map's tiles all
// lie in chunk (0, 0). Chunks are found again by name when a manager is
// made anew for the same map. Main thread only.
class TileChunkManager {
 public:
  // Throws std::logic_error "Already initialized" on a second call.
  void Initialize(TileMapBehaviour* parent, const std::optional<TileMeshSettings>& settings);
  bool Initialized() const { return initialized_; }

  const std::optional<TileMeshSettings>& Settings() const { return settings_; }
  // Throws std::logic_error "The TileMeshGrid needs to be initialized before
  // applying settings" when not initialised, and the chunk's errors for
  // settings it cannot draw, before anything changes. A new mesh mode
  // replaces the chunks with ones of its kind.
  void SetSettings(const TileMeshSettings& value);

  // (TilesX, TilesY), or zero without settings.
  engine::Vector2 ChunkSize() const;
  // Chunk (0, 0), or nullptr; given the manager's settings if it has none.
  TileMeshBehaviour* Chunk();
  // The chunk holding the tile, found or made. Throws std::out_of_range for
  // a tile outside the map. Nullptr when a child of the chunk's name has no
  // tile-mesh behaviour (logged as an error).
  TileMeshBehaviour* GetChunk(int tileX, int tileY);
  // Throws std::logic_error "Mesh mode not implemented: <mode>" for a mode
  // that has no chunk kind.
  TileMeshBehaviour* CreateChunk(int x, int y);
  void DeleteChunk(int x, int y);
  // Every child of the map whose name begins with "Mesh".
  void DeleteAllChunks();

  static std::string ChunkName(int x, int y);
  // The checks the chunk kind of these settings makes, including the mode.
  static void CheckSettings(const TileMeshSettings& settings);

 private:
  TileMeshBehaviour* StoredChunk(int x, int y) const;
  // The stored chunk, else a child of its name, else a new one.
  TileMeshBehaviour* FindOrCreateChunk(int chunkX, int chunkY);
  bool HasAnyChunk() const;
  bool HasChunkOfAnotherKind() const;

  TileMapBehaviour* parent_ = nullptr;
  std::optional<TileMeshSettings> settings_;
  Grid<engine::Ref<TileMeshBehaviour>> chunks_;
  bool initialized_ = false;
};

}  // namespace vesk
