#pragma once

#include "engine/assets/Sprite.h"
#include "engine/scene/Ref.h"
#include "vesk/world/Grid.h"

namespace vesk {

// The sprite of every tile of a map; a cell without one holds an empty Ref.
class TileMapData : public Grid<engine::Ref<engine::Sprite>> {
 public:
  void SetSize(int x, int y) { Grid::SetSize(x, y, engine::Ref<engine::Sprite>()); }
};

}  // namespace vesk
