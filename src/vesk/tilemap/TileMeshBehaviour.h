#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "vesk/tilemap/TileMeshSettings.h"

namespace vesk {

// One chunk of a tile map: a mesh drawn with a "Sprites/Default" material by
// the MeshRenderer of its object, rebuilt whenever its settings change.
// Tiles are addressed from (0, 0) at the chunk's origin, x to the right and y
// up; a tile outside the settings' tile counts is refused. A copy (from
// Instantiate) draws its own copies of the mesh and material.
class TileMeshBehaviour : public engine::Behaviour {
 public:
  static constexpr int kSortingOrder = -2;

  TileMeshBehaviour() = default;
  TileMeshBehaviour(const TileMeshBehaviour& other);

  // Absent until first set.
  const std::optional<TileMeshSettings>& Settings() const { return settings_; }
  // Throws std::invalid_argument for no value or settings this chunk cannot
  // draw (see Check); equal settings change nothing.
  virtual void SetSettings(const TileMeshSettings* value);

  // The settings' errors, without changing anything: negative counts,
  // resolution or size, and what the chunk kind cannot hold.
  virtual void Check(const TileMeshSettings& settings) const { CheckSettings(settings); }
  static void CheckSettings(const TileMeshSettings& settings);

  // Created on first use.
  const std::shared_ptr<engine::Material>& Material();
  engine::Ref<engine::Texture2D> MaterialTexture();
  void SetMaterialTexture(engine::Ref<engine::Texture2D> texture);
  const std::shared_ptr<engine::Mesh>& Mesh() const { return mesh_; }

  engine::Rect GetTileBoundsLocal(int x, int y) const;
  engine::Rect GetTileBoundsWorld(int x, int y) const;

  virtual void SetTile(int x, int y, engine::Ref<engine::Sprite> sprite) = 0;

  // Throws std::out_of_range for a tile outside the settings' counts (or
  // std::logic_error before any settings).
  void CheckTile(int x, int y) const;

  static std::string NullValueMessage(const std::string& parameter);

 protected:
  virtual std::shared_ptr<engine::Mesh> CreateMesh() = 0;
  void OnDestroy() override;
  // The copied object's filter and renderer still hold the original's mesh
  // and material: they get this chunk's own.
  void OnCloned(const engine::CloneMap& map) override;

 private:
  // The mesh into the object's filter, the material onto its renderer.
  void AttachMesh();

  std::shared_ptr<engine::Material> material_;
  std::optional<TileMeshSettings> settings_;
  std::shared_ptr<engine::Mesh> mesh_;
};

}  // namespace vesk
