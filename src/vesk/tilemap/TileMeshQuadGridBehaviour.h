#pragma once

#include "vesk/tilemap/TileMeshBehaviour.h"

namespace vesk {

// Draws one quad per tile; each quad shows its sprite's rectangle of the one
// texture all the map's sprites share. Quads without a tile show texture
// coordinate (0, 0).
class TileMeshQuadGridBehaviour final : public TileMeshBehaviour {
 public:
  // Also refuses more quads than a mesh holds.
  void Check(const TileMeshSettings& settings) const override { CheckSettings(settings); }
  static void CheckSettings(const TileMeshSettings& settings);
  // Throws std::invalid_argument "Sprites from different textures is not
  // supported in QuadGrid mode." for a sprite of another texture than the
  // map's, and for no sprite or one whose texture is gone.
  void SetTile(int x, int y, engine::Ref<engine::Sprite> sprite) override;

 protected:
  std::shared_ptr<engine::Mesh> CreateMesh() override;
};

}  // namespace vesk
