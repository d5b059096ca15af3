/*
 * Hands out sprite pixels, reading the texture only when the sprite's name is not yet in the map.
 * Get returns a copy, while All gives the live map, which later calls to Get and Clear change.
 */
#include "vesk/io/SpriteColorCache.h"

#include <cmath>
#include <stdexcept>

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"

namespace vesk {
namespace {

std::map<std::string, std::vector<engine::Color>>& Cache() {
  static std::map<std::string, std::vector<engine::Color>> cache;
  return cache;
}

std::vector<engine::Color> ReadPixels(const engine::Sprite& sprite) {
  const engine::Texture2D* texture = sprite.Texture().Get();
  if (texture == nullptr) {
    throw std::invalid_argument("Sprite '" + sprite.Name() + "' has no texture.");
  }
  if (!texture->IsReadable()) {
    throw std::invalid_argument("Texture '" + texture->Name() + "' of sprite '" + sprite.Name() +
                                "' is not readable.");
  }
  const engine::Rect r = sprite.TextureRect();
  // The corner is rounded down and the size cut to whole pixels: x 10.7 with width 31.9 reads 31
  // columns from column 10.
  const int x = static_cast<int>(std::floor(r.x));
  const int y = static_cast<int>(std::floor(r.y));
  return texture->GetPixels(x, y, static_cast<int>(r.width), static_cast<int>(r.height));
}

}  // namespace

std::vector<engine::Color> SpriteColorCache::Get(const engine::Sprite* sprite) {
  if (sprite == nullptr) throw std::invalid_argument("GetSpriteColors needs a sprite.");
  auto& cache = Cache();
  auto found = cache.find(sprite->Name());
  // The pixels are read before the map is touched, so a throw leaves no empty entry behind.
  if (found == cache.end()) found = cache.emplace(sprite->Name(), ReadPixels(*sprite)).first;
  return found->second;
}

void SpriteColorCache::Clear() { Cache().clear(); }

const std::map<std::string, std::vector<engine::Color>>& SpriteColorCache::All() { return Cache(); }

}  // namespace vesk
