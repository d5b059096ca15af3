#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/assets/Color32.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Console.h"
#include "engine/render/CameraRenderer.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "vesk/tilemap/TileMapBehaviour.h"
#include "vesk/tilemap/TileMeshSingleQuadBehaviour.h"

namespace tilemaptest {

using engine::Color32;

inline Color32 Rgba(int r, int g, int b, int a = 255) {
  return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
          static_cast<std::uint8_t>(a)};
}

const Color32 kRed = Rgba(255, 0, 0);
const Color32 kGreen = Rgba(0, 255, 0);
const Color32 kBlue = Rgba(0, 0, 255);
const Color32 kYellow = Rgba(255, 255, 0);
const Color32 kBackground = Rgba(10, 20, 30);

// A sheet texture of `count` tiles side by side, `resolution` texels a side,
// tile i in colours[i]; the upper-right texel of each tile is white, so a
// test sees which way up a tile is drawn.
inline std::unique_ptr<engine::Texture2D> SheetTexture(const std::vector<Color32>& colours,
                                                       int resolution) {
  const int width = resolution * static_cast<int>(colours.size());
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < resolution; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool marker = x % resolution == resolution - 1 && y == resolution - 1;
      const Color32 c =
          marker ? Rgba(255, 255, 255) : colours[static_cast<std::size_t>(x / resolution)];
      rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    }
  }
  auto texture = std::make_unique<engine::Texture2D>("sheet", width, resolution, std::move(rgba));
  texture->SetFilterMode(engine::FilterMode::Point);
  return texture;
}

// A map object with a player on the manual clock, a camera and sprites of
// one sheet: red, green, blue and yellow tiles of 16 texels.
class TileMapTest : public testing::Test {
 protected:
  static constexpr int kResolution = 16;

  TileMapTest() {
    texture = SheetTexture({kRed, kGreen, kBlue, kYellow}, kResolution);
    for (int i = 0; i < 4; ++i) {
      sprites.push_back(engine::Sprite::Create(
          "tile" + std::to_string(i), texture.get(),
          {static_cast<float>(i * kResolution), 0, kResolution, kResolution}, {0, 0}, kResolution));
    }
    mapObject = engine::SceneObject::Create("Map");
    map = mapObject->AddComponent<vesk::TileMapBehaviour>();
  }

  engine::Ref<engine::Sprite> Sprite(int i) { return sprites[static_cast<std::size_t>(i)].get(); }

  void UseSettings(int tilesX, int tilesY, vesk::MeshMode mode, int resolution = kResolution) {
    const vesk::TileMeshSettings settings(tilesX, tilesY, resolution, 1, mode);
    map->SetMeshSettings(&settings);
  }

  vesk::TileMeshSingleQuadBehaviour* SingleQuad() {
    return dynamic_cast<vesk::TileMeshSingleQuadBehaviour*>(map->ChunkManager().Chunk());
  }

  // A camera looking at (centreX, centreY) and showing 2 * size units of
  // height on a `pixels` square image.
  engine::RenderTarget Render(float centreX, float centreY, float size, int pixels) {
    if (camera == nullptr) {
      engine::SceneObject* object = engine::SceneObject::Create("Camera");
      camera = object->AddComponent<engine::Camera>();
      camera->SetBackgroundColor(kBackground.ToColor());
    }
    camera->GetTransform()->SetPosition({centreX, centreY, -10});
    camera->SetOrthographicSize(size);
    engine::RenderTarget target(pixels, pixels);
    engine::CameraRenderer().RenderAll(target);
    return target;
  }

  engine::Player player{engine::PlayerClock::Manual};
  engine::ConsoleCapture console;
  std::unique_ptr<engine::Texture2D> texture;
  std::vector<std::unique_ptr<engine::Sprite>> sprites;
  engine::SceneObject* mapObject;
  vesk::TileMapBehaviour* map;
  engine::Camera* camera = nullptr;
};

}  // namespace tilemaptest

namespace engine {
inline void PrintTo(const Color32& c, std::ostream* out) {
  *out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace engine
