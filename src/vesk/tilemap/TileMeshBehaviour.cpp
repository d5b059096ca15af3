/*
 * Keeps what the chunk kinds share: the settings, the mesh and material made for them, and the
 * link to the object's filter and renderer. SetSettings drives it: it checks the new settings,
 * stores them, has the derived class build a mesh and attaches the result. Tile bounds and tile
 * checks read the same stored settings, so they follow each change.
 */
#include "vesk/tilemap/TileMeshBehaviour.h"

#include <stdexcept>

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace vesk {

// Mesh and material are duplicated rather than shared, so painting or rebuilding one chunk leaves
// the other alone. OnCloned attaches the duplicates later.
TileMeshBehaviour::TileMeshBehaviour(const TileMeshBehaviour& other)
    : engine::Behaviour(other),
      material_(other.material_ ? std::make_shared<engine::Material>(*other.material_) : nullptr),
      settings_(other.settings_),
      mesh_(other.mesh_ ? std::make_shared<engine::Mesh>(*other.mesh_) : nullptr) {}

std::string TileMeshBehaviour::NullValueMessage(const std::string& parameter) {
  return "Value cannot be null. (Parameter '" + parameter + "')";
}

// Zero passes here; a chunk kind that cannot draw zero tiles refuses it in its own check.
void TileMeshBehaviour::CheckSettings(const TileMeshSettings& settings) {
  if (settings.TilesX() < 0) throw std::invalid_argument("TilesX cannot be less than zero");
  if (settings.TilesY() < 0) throw std::invalid_argument("TilesY cannot be less than zero");
  if (settings.TileResolution() < 0) {
    throw std::invalid_argument("TilesResolution cannot be less than zero");
  }
  if (settings.TileSize() < 0) throw std::invalid_argument("TileSize cannot be less than zero");
}

void TileMeshBehaviour::SetSettings(const TileMeshSettings* value) {
  if (value == nullptr) throw std::invalid_argument(NullValueMessage("value"));
  if (settings_ && *settings_ == *value) return;
  // Check may throw, so it runs before anything is stored and refused settings leave the chunk as
  // it was.
  Check(*value);
  // Stored before CreateMesh, because the derived classes read Settings() while they build.
  settings_ = *value;
  // Called for its side effect: AttachMesh passes material_ on directly and would otherwise hand
  // the renderer a null one.
  Material();
  mesh_ = CreateMesh();
  AttachMesh();
}

void TileMeshBehaviour::OnCloned(const engine::CloneMap&) {
  if (mesh_) AttachMesh();
}

// Reuses a filter or renderer the object already has, so repeated settings changes do not pile up
// components.
void TileMeshBehaviour::AttachMesh() {
  engine::SceneObject* object = GetSceneObject();
  auto* filter = object->GetComponent<engine::MeshFilter>();
  if (filter == nullptr) filter = object->AddComponent<engine::MeshFilter>();
  filter->SetSharedMesh(mesh_);
  auto* renderer = object->GetComponent<engine::MeshRenderer>();
  if (renderer == nullptr) renderer = object->AddComponent<engine::MeshRenderer>();
  renderer->SetSharedMaterial(material_);
  renderer->SetSortingOrder(kSortingOrder);
}

const std::shared_ptr<engine::Material>& TileMeshBehaviour::Material() {
  if (!material_) {
    material_ = std::make_shared<engine::Material>("Sprites/Default");
    material_->SetColor({1, 1, 1, 1});
  }
  return material_;
}

engine::Ref<engine::Texture2D> TileMeshBehaviour::MaterialTexture() {
  return Material()->MainTexture();
}

void TileMeshBehaviour::SetMaterialTexture(engine::Ref<engine::Texture2D> texture) {
  Material()->SetMainTexture(std::move(texture));
}

// With a tile size of 2, tile (3, 1) gives x 6, y 2 and sides of 2. Before any settings the size
// is 0, which gives an empty rectangle at the origin. Tiles outside the map are not refused here.
engine::Rect TileMeshBehaviour::GetTileBoundsLocal(int x, int y) const {
  const float size = settings_ ? settings_->TileSize() : 0;
  return {size * static_cast<float>(x), size * static_cast<float>(y), size, size};
}

engine::Rect TileMeshBehaviour::GetTileBoundsWorld(int x, int y) const {
  engine::Rect bounds = GetTileBoundsLocal(x, y);
  const engine::Vector3 position = GetTransform()->Position();
  bounds.x += position.x;
  bounds.y += position.y;
  return bounds;
}

void TileMeshBehaviour::CheckTile(int x, int y) const {
  if (!settings_) throw std::logic_error("The tile map has no settings yet");
  if (x < 0 || y < 0 || x >= settings_->TilesX() || y >= settings_->TilesY()) {
    throw std::out_of_range("Tile (" + std::to_string(x) + ", " + std::to_string(y) +
                            ") is outside the map of " + std::to_string(settings_->TilesX()) +
                            " x " + std::to_string(settings_->TilesY()) + " tiles");
  }
}

void TileMeshBehaviour::OnDestroy() {
  // Emptied before it is released, since the object's filter was given the same mesh.
  if (mesh_) mesh_->Clear();
  mesh_.reset();
  if (material_) material_->SetMainTexture(nullptr);
}

}  // namespace vesk
