#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/assets/Color32.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "vesk/tilemap/TileChunkManager.h"
#include "vesk/tilemap/TileMapData.h"
#include "vesk/tilemap/TileMeshSettings.h"

namespace vesk {

// A tile map: the sprite of every tile, drawn by chunk objects below the
// map's object (see TileChunkManager). Without settings of its own it is a
// 2 x 2 single-quad map of 16-texel tiles one unit wide. While the player
// runs, the mesh is built on creation. A copy (from Instantiate) keeps the
// sprites and settings and finds its own copied chunks by name. Main thread
// only.
class TileMapBehaviour : public engine::Behaviour {
 public:
  static constexpr const char* kClassName = "TileMapBehaviour";

  TileMapBehaviour() = default;
  TileMapBehaviour(const TileMapBehaviour& other);

  const std::optional<TileMeshSettings>& MeshSettings() const { return tileMeshSettings_; }
  // Applies the settings to the chunks, forgets every sprite when the
  // resolution changes, and resizes the map (sprites stay where they fit).
  // Settings the chunks cannot draw, or a map below 1 x 1 ("Size x is less
  // than 1"), are refused before anything changes.
  void SetMeshSettings(const TileMeshSettings* value);
  // Before the map wakes (an object template's fields), the settings are
  // checked and kept for Awake to build with; later, as SetMeshSettings.
  void PresetMeshSettings(const TileMeshSettings& value);

  // Made anew, with "Recreating TileMeshGrid" logged, when there is none.
  TileChunkManager& ChunkManager();
  const TileMapData& MapData() const { return tileMapData_; }

  // Tiles that hold a sprite.
  int TileCount() const;
  // Forgets every sprite; what is drawn stays.
  void ClearTiles();
  bool HasMesh();
  // Rebuilds the chunks and sets every stored sprite again.
  void CreateMesh();
  void DestroyMesh();
  // Stores the sprite and draws it; no sprite is ignored. Throws
  // std::out_of_range for a tile outside the map, before anything changes.
  void SetTile(int x, int y, engine::Ref<engine::Sprite> sprite);
  engine::Rect GetTileBoundsLocal(int x, int y);
  engine::Rect GetTileBoundsWorld(int x, int y);
  // Throws std::logic_error "Size has not been set" before the map has a size.
  bool IsInBounds(int x, int y) const;
  // Single-quad maps only: one colour over the tile's texels. Throws
  // std::logic_error "MeshGrid has not yet been created." without a chunk
  // and "Painting tiles is only supported in SingleQuad MeshMode" for
  // another kind.
  void PaintTile(int x, int y, engine::Color color);
  void PaintEmptyTile(int x, int y);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnCloned(const engine::CloneMap& map) override;

 private:
  class TileMeshSingleQuadBehaviour& PaintableChunk();
  // Every stored sprite, x outer, y inner.
  void SetStoredTiles();
  static void CheckMapSize(const TileMeshSettings& settings);

  TileMapData tileMapData_;
  std::optional<TileMeshSettings> tileMeshSettings_;
  std::unique_ptr<TileChunkManager> chunkManager_;
  // Transparent black for a whole tile, made once per resolution.
  std::vector<engine::Color32> emptyColors_;
};

}  // namespace vesk
