#pragma once

#include <memory>
#include <span>

#include "engine/assets/Color32.h"
#include "engine/assets/Texture2D.h"
#include "vesk/tilemap/TileMeshBehaviour.h"

namespace vesk {

// Draws the whole map as one quad with one texture that tiles are painted
// into, TileResolution x TileResolution texels a tile. While the player runs,
// painted texels reach drawing once per frame, after the frame's updates;
// without a running player they reach it at once. A copy paints into a
// texture of its own that starts with the original's texels.
class TileMeshSingleQuadBehaviour final : public TileMeshBehaviour {
 public:
  TileMeshSingleQuadBehaviour() = default;
  TileMeshSingleQuadBehaviour(const TileMeshSingleQuadBehaviour& other);

  // The painted texels stay, in the lower-left part of a new texture, unless
  // the resolution changes.
  void SetSettings(const TileMeshSettings* value) override;
  // Also refuses a texture outside the texture size limits or format.
  void Check(const TileMeshSettings& settings) const override { CheckSettings(settings); }
  static void CheckSettings(const TileMeshSettings& settings);

  // Paints the sprite's texels, which must be TileResolution a side, into
  // the tile. Throws std::invalid_argument for no sprite, one whose texture
  // is gone or one of another size.
  void SetTile(int x, int y, engine::Ref<engine::Sprite> sprite) override;
  // TileResolution² colours, row by row from the bottom.
  void SetTile(int x, int y, std::span<const engine::Color> colors);
  void SetTile(int x, int y, engine::Color color);
  void SetTile(int x, int y, std::span<const engine::Color32> colors);

  const engine::Texture2D* Texture() const { return texture_.get(); }
  bool TextureDirty() const { return textureDirty_; }

 protected:
  std::shared_ptr<engine::Mesh> CreateMesh() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void OnCloned(const engine::CloneMap& map) override;

 private:
  static std::unique_ptr<engine::Texture2D> CopyTexture(const engine::Texture2D& original);
  void CreateTexture(bool keepData);
  void Painted();

  std::unique_ptr<engine::Texture2D> texture_;
  bool textureDirty_ = false;
};

}  // namespace vesk
