/*
 * Keeps the chunk objects that draw a tile map in step with one set of settings. Initialize ties
 * the manager to its map and must come first, since chunks are made and searched for below that
 * map. SetSettings checks new settings, replaces chunks of the wrong kind and passes the settings
 * on to the rest. Lookups go from the stored grid to the map's children by name and end in
 * CreateChunk, so chunks that outlive a manager are picked up again instead of doubled.
 */
#include "vesk/tilemap/TileChunkManager.h"

#include <stdexcept>
#include <vector>

#include "engine/core/Console.h"
#include "engine/core/Formatter.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "vesk/tilemap/TileMapBehaviour.h"
#include "vesk/tilemap/TileMeshQuadGridBehaviour.h"
#include "vesk/tilemap/TileMeshSingleQuadBehaviour.h"

namespace vesk {

// Chunk (0, 0) becomes "Mesh@0,0". The name is the key for finding a chunk again, and it must
// begin with "Mesh" or DeleteAllChunks passes it over.
std::string TileChunkManager::ChunkName(int x, int y) {
  return engine::Formatter::Format("Mesh@{0},{1}", {x, y});
}

void TileChunkManager::Initialize(TileMapBehaviour* parent,
                                  const std::optional<TileMeshSettings>& settings) {
  if (initialized_) throw std::logic_error("Already initialized");
  parent_ = parent;
  settings_ = settings;
  initialized_ = true;
}

void TileChunkManager::CheckSettings(const TileMeshSettings& settings) {
  switch (settings.MeshMode()) {
    case MeshMode::QuadGrid:
      TileMeshQuadGridBehaviour::CheckSettings(settings);
      return;
    case MeshMode::SingleQuad:
      TileMeshSingleQuadBehaviour::CheckSettings(settings);
      return;
  }
  // Reached for a number outside the enum, for instance one cast from an integer; the text then
  // holds that number.
  throw std::logic_error("Mesh mode not implemented: " + MeshModeText(settings.MeshMode()));
}

void TileChunkManager::SetSettings(const TileMeshSettings& value) {
  if (!initialized_) {
    throw std::logic_error("The TileMeshGrid needs to be initialized before applying settings");
  }
  // Throws before anything is assigned, so refused settings leave the old ones and the chunks in
  // place.
  CheckSettings(value);
  settings_ = value;
  // A chunk of another kind cannot draw the new mode: the chunks start over.
  if (HasChunkOfAnotherKind()) DeleteAllChunks();
  if (!HasAnyChunk()) {
    chunks_.SetSize(1, 1, engine::Ref<TileMeshBehaviour>());
    // The chunk may be an existing child found by name, which has not seen these settings yet, so
    // they are applied below whether it was found or made.
    TileMeshBehaviour* chunk = FindOrCreateChunk(0, 0);
    if (chunk != nullptr) chunk->SetSettings(&*settings_);
    return;
  }
  for (const engine::Ref<TileMeshBehaviour>& chunk : chunks_) {
    if (chunk) chunk->SetSettings(&*settings_);
  }
}

engine::Vector2 TileChunkManager::ChunkSize() const {
  if (!settings_) return {};
  return {static_cast<float>(settings_->TilesX()), static_cast<float>(settings_->TilesY())};
}

// Looks in the grid alone: it neither searches the children nor makes a chunk, so null can simply
// mean that none was asked for yet.
TileMeshBehaviour* TileChunkManager::Chunk() {
  TileMeshBehaviour* chunk = StoredChunk(0, 0);
  if (chunk != nullptr && !chunk->Settings() && settings_) chunk->SetSettings(&*settings_);
  return chunk;
}

TileMeshBehaviour* TileChunkManager::GetChunk(int tileX, int tileY) {
  if (!settings_) throw std::logic_error("The tile map has no settings yet");
  if (tileX < 0 || tileY < 0 || tileX >= settings_->TilesX() || tileY >= settings_->TilesY()) {
    throw std::out_of_range("Tile (" + std::to_string(tileX) + ", " + std::to_string(tileY) +
                            ") is outside the map of " + std::to_string(settings_->TilesX()) +
                            " x " + std::to_string(settings_->TilesY()) + " tiles");
  }
  // One chunk spans the whole map, so a tile that passed the check above lands in chunk (0, 0): on
  // a 4 x 3 map, tile (3, 2) gives 3 / 4 = 0 and 2 / 3 = 0.
  const int chunkX = settings_->TilesX() == 0 ? 0 : tileX / settings_->TilesX();
  const int chunkY = settings_->TilesY() == 0 ? 0 : tileY / settings_->TilesY();
  return FindOrCreateChunk(chunkX, chunkY);
}

TileMeshBehaviour* TileChunkManager::FindOrCreateChunk(int chunkX, int chunkY) {
  if (TileMeshBehaviour* stored = StoredChunk(chunkX, chunkY)) return stored;
  const std::string name = ChunkName(chunkX, chunkY);
  const engine::Transform* map = parent_->GetTransform();
  for (int index = 0; index < map->ChildCount(); ++index) {
    engine::SceneObject* child = map->GetChild(index)->GetSceneObject();
    if (child->Name() != name) continue;
    auto* chunk = child->GetComponent<TileMeshBehaviour>();
    // A child that has the name but no behaviour ends the search with null; no second object of
    // that name is made beside it.
    if (chunk == nullptr) {
      engine::Console::Error(engine::Formatter::Format(
          "Child '{0}' was found but didn't have a TileMeshBehaviour", {child->Name()}));
      return nullptr;
    }
    // Stored so that the next call finds it without searching the children.
    chunks_.SetItem(chunkX, chunkY, chunk);
    return chunk;
  }
  return CreateChunk(chunkX, chunkY);
}

// Does not look for an existing chunk; FindOrCreateChunk does that first. The mode is checked
// before the object is created, so a refused mode leaves no half-built child behind. Without
// settings the chunk is a single quad.
TileMeshBehaviour* TileChunkManager::CreateChunk(int x, int y) {
  const MeshMode mode = settings_ ? settings_->MeshMode() : MeshMode::SingleQuad;
  if (mode != MeshMode::QuadGrid && mode != MeshMode::SingleQuad) {
    throw std::logic_error("Mesh mode not implemented: " + MeshModeText(mode));
  }
  engine::SceneObject* object = engine::SceneObject::Create(ChunkName(x, y));
  object->SetLayer(parent_->GetSceneObject()->Layer());
  object->GetTransform()->SetParent(parent_->GetTransform(), false);
  object->GetTransform()->SetLocalPosition({0, 0, 0});
  object->AddComponent<engine::MeshFilter>();
  object->AddComponent<engine::MeshRenderer>();
  TileMeshBehaviour* chunk = nullptr;
  if (mode == MeshMode::QuadGrid) {
    chunk = object->AddComponent<TileMeshQuadGridBehaviour>();
  } else {
    chunk = object->AddComponent<TileMeshSingleQuadBehaviour>();
  }
  if (settings_) chunk->SetSettings(&*settings_);
  chunks_.SetItem(x, y, chunk);
  return chunk;
}

void TileChunkManager::DeleteChunk(int x, int y) {
  const std::string name = ChunkName(x, y);
  const engine::Transform* map = parent_->GetTransform();
  for (int index = 0; index < map->ChildCount(); ++index) {
    engine::SceneObject* child = map->GetChild(index)->GetSceneObject();
    if (child->Name() == name) {
      engine::Object::DestroyImmediate(child);
      // Stops at the first match, as the child list being walked has just changed.
      break;
    }
  }
  chunks_.SetItem(x, y, engine::Ref<TileMeshBehaviour>());
}

void TileChunkManager::DeleteAllChunks() {
  // Gathered first, because destroying a child changes the list this loop walks. They are
  // destroyed at once since SetSettings searches by name right afterwards and would find an old
  // chunk that was still there.
  std::vector<engine::SceneObject*> doomed;
  for (const engine::Transform* child : parent_->GetTransform()->Children()) {
    if (child->GetSceneObject()->Name().starts_with("Mesh"))
      doomed.push_back(child->GetSceneObject());
  }
  for (engine::SceneObject* child : doomed) engine::Object::DestroyImmediate(child);
  chunks_.Clear();
}

TileMeshBehaviour* TileChunkManager::StoredChunk(int x, int y) const {
  return chunks_.GetItem(x, y).Get();
}

bool TileChunkManager::HasChunkOfAnotherKind() const {
  const bool quadGrid = settings_ && settings_->MeshMode() == MeshMode::QuadGrid;
  for (const engine::Ref<TileMeshBehaviour>& chunk : chunks_) {
    // Compares two yes-or-no answers: is this chunk a quad grid, and should it be. Missing
    // settings count as single quad, the same default CreateChunk uses.
    if (chunk && (dynamic_cast<TileMeshQuadGridBehaviour*>(chunk.Get()) != nullptr) != quadGrid) {
      return true;
    }
  }
  return false;
}

bool TileChunkManager::HasAnyChunk() const {
  for (const engine::Ref<TileMeshBehaviour>& chunk : chunks_) {
    if (chunk) return true;
  }
  return false;
}

}  // namespace vesk
