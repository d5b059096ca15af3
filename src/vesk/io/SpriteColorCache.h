#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Sprite;
}

namespace vesk {

// The pixels of sprites' rectangles in their textures, kept by sprite name
// (a later sprite of the same name gets the first one's pixels until the
// cache is cleared). Main thread only.
class SpriteColorCache {
 public:
  // Throws std::invalid_argument for no sprite, a sprite without a texture
  // or one whose texture is not readable; nothing is cached then.
  static std::vector<engine::Color> Get(const engine::Sprite* sprite);
  static void Clear();
  static const std::map<std::string, std::vector<engine::Color>>& All();
};

}  // namespace vesk
