/*
 * Holds a map's sprites and settings and has a chunk manager draw them. The sprite data is the
 * lasting record: chunks can be dropped and rebuilt, and SetStoredTiles then replays the sprites
 * into them. The manager is made on demand by ChunkManager(), so methods go through that function
 * instead of the pointer, apart from those that must not create one or that create it themselves.
 * The settings are held here and in the manager, and SetMeshSettings updates both.
 */
#include "vesk/tilemap/TileMapBehaviour.h"

#include <stdexcept>

#include "engine/core/Console.h"
#include "engine/scene/Player.h"
#include "vesk/tilemap/TileMeshSingleQuadBehaviour.h"

namespace vesk {

// The chunk manager points at the original's chunks: the copy makes its own.
TileMapBehaviour::TileMapBehaviour(const TileMapBehaviour& other)
    : engine::Behaviour(other),
      tileMapData_(other.tileMapData_),
      tileMeshSettings_(other.tileMeshSettings_),
      emptyColors_(other.emptyColors_) {}

// The copy constructor leaves the manager empty, and this gives the copy one with itself as the
// parent. A copy without settings is left to Awake, which supplies the default.
void TileMapBehaviour::OnCloned(const engine::CloneMap&) {
  if (!chunkManager_ && tileMeshSettings_) {
    chunkManager_ = std::make_unique<TileChunkManager>();
    chunkManager_->Initialize(this, tileMeshSettings_);
  }
}

void TileMapBehaviour::Awake() {
  if (!tileMeshSettings_) tileMeshSettings_ = TileMeshSettings(2, 2);
  if (!chunkManager_) {
    chunkManager_ = std::make_unique<TileChunkManager>();
    chunkManager_->Initialize(this, tileMeshSettings_);
  }
  // A negative width marks data that was never given a size; data sized earlier by
  // PresetMeshSettings or a copy keeps its sprites.
  if (tileMapData_.SizeX() < 0) {
    tileMapData_.SetSize(tileMeshSettings_->TilesX(), tileMeshSettings_->TilesY());
  }
  if (engine::Player::Current() != nullptr) CreateMesh();
}

void TileMapBehaviour::CheckMapSize(const TileMeshSettings& settings) {
  if (settings.TilesX() < 1) throw std::invalid_argument("Size x is less than 1");
  if (settings.TilesY() < 1) throw std::invalid_argument("Size y is less than 1");
}

void TileMapBehaviour::SetMeshSettings(const TileMeshSettings* value) {
  if (value == nullptr) throw std::invalid_argument(TileMeshBehaviour::NullValueMessage("value"));
  TileChunkManager& manager = ChunkManager();
  // The chunks' own checks first, so their messages come as they would.
  TileChunkManager::CheckSettings(*value);
  CheckMapSize(*value);
  manager.SetSettings(*value);
  // Compared before tileMeshSettings_ is overwritten below, as the old mode is gone after that.
  const bool newKind = tileMeshSettings_ && tileMeshSettings_->MeshMode() != value->MeshMode();
  // A new resolution, say 32 texels in place of 16, drops the stored sprites, so this must happen
  // before any replay.
  if (tileMeshSettings_ && tileMeshSettings_->TileResolution() != value->TileResolution()) {
    tileMapData_.Clear();
  }
  tileMeshSettings_ = *value;
  tileMapData_.SetSize(value->TilesX(), value->TilesY());
  // Chunks of a new kind start empty: they get the stored sprites again.
  if (newKind) SetStoredTiles();
}

// Without a manager the settings are checked and stored but no chunk is made; Awake picks them up
// later. With one, the full change has to run so that the chunks follow.
void TileMapBehaviour::PresetMeshSettings(const TileMeshSettings& value) {
  if (chunkManager_) {
    SetMeshSettings(&value);
    return;
  }
  TileChunkManager::CheckSettings(value);
  CheckMapSize(value);
  tileMeshSettings_ = value;
  tileMapData_.SetSize(value.TilesX(), value.TilesY());
}

void TileMapBehaviour::SetStoredTiles() {
  for (int x = 0; x < tileMapData_.SizeX(); ++x) {
    for (int y = 0; y < tileMapData_.SizeY(); ++y) {
      engine::Ref<engine::Sprite> sprite = tileMapData_.GetItem(x, y);
      if (sprite) SetTile(x, y, sprite);
    }
  }
}

// The reference holds until OnDestroy resets the manager. A manager made here starts with no
// stored chunks and finds existing ones by name.
TileChunkManager& TileMapBehaviour::ChunkManager() {
  if (!chunkManager_) {
    engine::Console::Message("Recreating TileMeshGrid");
    chunkManager_ = std::make_unique<TileChunkManager>();
    chunkManager_->Initialize(this, tileMeshSettings_);
  }
  return *chunkManager_;
}

int TileMapBehaviour::TileCount() const {
  int count = 0;
  for (const engine::Ref<engine::Sprite>& sprite : tileMapData_) count += sprite ? 1 : 0;
  return count;
}

void TileMapBehaviour::ClearTiles() { tileMapData_.Clear(); }

bool TileMapBehaviour::HasMesh() { return ChunkManager().Chunk() != nullptr; }

// Passing the settings on makes chunk (0, 0) if there is none, so the replay has something to draw
// into.
void TileMapBehaviour::CreateMesh() {
  TileChunkManager& manager = ChunkManager();
  if (manager.Initialized()) {
    if (tileMeshSettings_) manager.SetSettings(*tileMeshSettings_);
  } else {
    manager.Initialize(this, tileMeshSettings_);
  }
  SetStoredTiles();
}

void TileMapBehaviour::DestroyMesh() { ChunkManager().DeleteAllChunks(); }

// A null sprite is ignored, so it does not erase a tile. GetChunk throws for a tile outside the
// map before anything is stored. If it returns null, the sprite is still recorded, and a later
// CreateMesh can draw it.
void TileMapBehaviour::SetTile(int x, int y, engine::Ref<engine::Sprite> sprite) {
  if (!sprite) return;
  TileChunkManager& manager = ChunkManager();
  TileMeshBehaviour* chunk = manager.GetChunk(x, y);
  if (chunk != nullptr) chunk->SetTile(x, y, sprite);
  tileMapData_.SetItem(x, y, sprite);
}

// Asking for bounds can create the chunk, and a tile outside the map throws. An empty rectangle
// means the chunk's child has no tile behaviour.
engine::Rect TileMapBehaviour::GetTileBoundsLocal(int x, int y) {
  TileMeshBehaviour* chunk = ChunkManager().GetChunk(x, y);
  return chunk != nullptr ? chunk->GetTileBoundsLocal(x, y) : engine::Rect{};
}

engine::Rect TileMapBehaviour::GetTileBoundsWorld(int x, int y) {
  TileMeshBehaviour* chunk = ChunkManager().GetChunk(x, y);
  return chunk != nullptr ? chunk->GetTileBoundsWorld(x, y) : engine::Rect{};
}

bool TileMapBehaviour::IsInBounds(int x, int y) const { return tileMapData_.IsInBounds(x, y); }

// Painting needs a chunk that already exists, unlike SetTile, which makes one, and it must be the
// kind that has its own texture to paint.
TileMeshSingleQuadBehaviour& TileMapBehaviour::PaintableChunk() {
  TileMeshBehaviour* chunk = ChunkManager().Chunk();
  if (chunk == nullptr) throw std::logic_error("MeshGrid has not yet been created.");
  auto* single = dynamic_cast<TileMeshSingleQuadBehaviour*>(chunk);
  if (single == nullptr) {
    throw std::logic_error("Painting tiles is only supported in SingleQuad MeshMode");
  }
  return *single;
}

void TileMapBehaviour::PaintTile(int x, int y, engine::Color color) {
  PaintableChunk().SetTile(x, y, color);
}

void TileMapBehaviour::PaintEmptyTile(int x, int y) {
  TileMeshSingleQuadBehaviour& chunk = PaintableChunk();
  const int resolution = chunk.Settings() ? chunk.Settings()->TileResolution() : 0;
  const std::size_t count = static_cast<std::size_t>(resolution) * resolution;
  // The transparent pixels are kept between calls and refilled only when the count changes: a
  // resolution of 16 needs 16 x 16 = 256.
  if (emptyColors_.size() != count) emptyColors_.assign(count, engine::Color32{0, 0, 0, 0});
  chunk.SetTile(x, y, std::span<const engine::Color32>(emptyColors_));
}

void TileMapBehaviour::OnDestroy() {
  // Uses the pointer directly, since ChunkManager() would build a new manager for a map that is
  // going away. The chunks go first because deleting them needs the manager.
  if (chunkManager_) chunkManager_->DeleteAllChunks();
  chunkManager_.reset();
  tileMapData_.Clear();
}

}  // namespace vesk
