#pragma once

#include "engine/assets/Sprite.h"
#include "engine/scene/Ref.h"

namespace vesk {

// One sprite of a tile sheet with its id.
struct TileEntry {
  int Id = 0;
  engine::Ref<engine::Sprite> Sprite;
};

}  // namespace vesk
