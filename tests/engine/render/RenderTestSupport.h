#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/assets/Color32.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/CameraRenderer.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace rendertest {

using engine::Color;
using engine::Color32;

inline Color32 Rgba(int r, int g, int b, int a = 255) {
  return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
          static_cast<std::uint8_t>(a)};
}

// A texture of one colour per texel, given row by row from the bottom.
inline std::unique_ptr<engine::Texture2D> MakeTexture(int width, int height,
                                                      const std::vector<Color32>& texels) {
  std::vector<std::uint8_t> rgba;
  for (const Color32& c : texels) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
  auto texture = std::make_unique<engine::Texture2D>("test", width, height, std::move(rgba));
  texture->SetFilterMode(engine::FilterMode::Point);
  return texture;
}

inline std::unique_ptr<engine::Texture2D> SolidTexture(int width, int height, Color32 color) {
  return MakeTexture(width, height,
                     std::vector<Color32>(static_cast<std::size_t>(width) * height, color));
}

// A scene with a player on the manual clock, torn down afterwards.
class RenderTest : public testing::Test {
 protected:
  ~RenderTest() override = default;

  // An orthographic camera at (x, y, -10) looking along +z, showing
  // 2 * size world units of height.
  engine::Camera* AddCamera(float x = 0, float y = 0, float size = 5) {
    engine::SceneObject* object = engine::SceneObject::Create("Camera");
    object->GetTransform()->SetPosition({x, y, -10});
    auto* camera = object->AddComponent<engine::Camera>();
    camera->SetOrthographicSize(size);
    camera->SetBackgroundColor({0, 0, 0, 1});
    return camera;
  }

  engine::RenderTarget Render(int width, int height) {
    engine::RenderTarget target(width, height);
    engine::CameraRenderer renderer;
    renderer.RenderAll(target);
    return target;
  }

  engine::Player player{engine::PlayerClock::Manual};
};

}  // namespace rendertest

namespace engine {
inline void PrintTo(const Color32& c, std::ostream* out) {
  *out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace engine
