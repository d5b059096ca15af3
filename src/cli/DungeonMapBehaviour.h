#pragma once

#include <memory>
#include <vector>

#include "engine/assets/Color32.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/scene/Behaviour.h"
#include "vesk/world/TileType.h"

namespace vesk::cli {

// The example game's dungeon until games bring their own scripts: on
// creation it generates a level with the world generators (seeded, so every
// run draws the same one), paints a tile sheet in code (one 16-texel tile a
// tile type) and shows the level as a tile map, with a camera over it.
class DungeonMapBehaviour : public engine::Behaviour {
 public:
  static constexpr const char* kClassName = "DungeonMapBehaviour";
  static constexpr int kSeed = 1001;
  static constexpr int kWidth = 40;
  static constexpr int kHeight = 24;
  static constexpr int kTileTexels = 16;

  // The colour of the middle of a tile type's sheet tile.
  static engine::Color32 TileColour(TileType type);

 protected:
  void Awake() override;

 private:
  void MakeSheet();

  // Shared with copies of the object: the sheet is the same for all.
  std::shared_ptr<engine::Texture2D> sheet_;
  std::vector<std::shared_ptr<engine::Sprite>> sprites_;
};

}  // namespace vesk::cli
