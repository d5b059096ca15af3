/*
 * Checks textures, sprites and sprite renderers made by Lua scripts, by reading them back in C++
 * or Lua and by comparing rendered pixels. The fixture registers the render components, runs the
 * binding lists and offers a helper that adds a camera by script and draws the scene into a small
 * target. Destruction is deferred until the player steps, which the last test uses to follow how
 * long the Lua state keeps hold of a script's objects.
 */
#include <gtest/gtest.h>

#include <string>

#include "LuaHarness.h"
#include "engine/assets/Color32.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/CameraRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "luabind/BindEngine.h"
#include "luabind/BindRender.h"
#include "luabind/ScriptObjects.h"

namespace luabindtest {
namespace {

using engine::Color32;

// Each test gets its own Lua state and player, while the scene is shared through `SceneManager`
// and has to be reset between tests.
class BindRenderTest : public testing::Test {
 protected:
  BindRenderTest() {
    // Runs ahead of any script, since the tests add 'Camera' and 'SpriteRenderer' by name.
    engine::RenderComponents::Register();
    luabind::BindEngine::List().Run(lua);
    luabind::BindRender::List().Run(lua);
  }
  // Clears the scene while `lua` is still open, as members are destroyed after this body.
  ~BindRenderTest() override { engine::SceneManager::Reset(); }

  // What an orthographic camera at the origin showing `size` * 2 units of
  // height sees on a square of `pixels`.
  engine::RenderTarget Render(int pixels, float size) {
    // The size is pasted in as text, so 2 becomes `2.000000`. The camera stands at z -10, which
    // puts sprites at z 0 in front of it. Every call adds another 'Eye' to the scene, so a test
    // should render once.
    lua.DoString(
        "local eye = engine.SceneObject('Eye')\n"
        "eye.transform.position = engine.Vector3(0, 0, -10)\n"
        "local camera = eye:AddComponent('Camera')\n"
        "camera.orthographicSize = " +
        std::to_string(size) +
        "\n"
        "camera.backgroundColor = engine.Color(0, 0, 0, 1)");
    engine::RenderTarget target(pixels, pixels);
    engine::CameraRenderer().RenderAll(target);
    return target;
  }

  engine::Player player{engine::PlayerClock::Manual};
  luabind::LuaState lua;
};

TEST_F(BindRenderTest, TexturesArePaintedAndReadFromScripts) {
  auto* texture = Eval<engine::Texture2D*>(lua, R"(
    local texture = engine.Texture2D(4, 2)
    texture.filterMode = engine.FilterMode.Point
    texture.wrapMode = engine.TextureWrapMode.Clamp
    texture:SetPixel(3, 1, engine.Color(1, 0.5, 0, 1))
    return texture
  )");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->Width(), 4);
  EXPECT_EQ(texture->Height(), 2);
  EXPECT_EQ(texture->GetFilterMode(), engine::FilterMode::Point);
  EXPECT_EQ(texture->GetWrapMode(), engine::TextureWrapMode::Clamp);
  // Channels are rounded to the nearest byte: 0.5 * 255 = 127.5 becomes 128.
  EXPECT_EQ(Color32::From(texture->GetPixel(3, 1)), (Color32{255, 128, 0, 255}));
  // The script wrote a pixel without calling `Apply`, so the change is still pending.
  EXPECT_TRUE(texture->HasUnappliedChanges());

  // The alpha of 0.5 is stored as the byte 128 and read back as 128 / 255 = 0.502. A texel that
  // was not written has alpha 0, and the filter mode of a new texture prints as 1.
  EXPECT_EQ(Eval<std::string>(lua, R"(
    local texture = engine.Texture2D(4, 2)
    texture:SetPixel(1, 0, engine.Color(0, 0, 1, 0.5))
    texture:Apply()
    local c = texture:GetPixel(1, 0)
    local empty = texture:GetPixel(0, 1)
    return string.format('%dx%d %.3f %.3f %.3f %.3f | %.0f %.0f', texture.width, texture.height,
                         c.r, c.g, c.b, c.a, empty.a, texture.filterMode)
  )"),
            "4x2 0.000 0.000 1.000 0.502 | 0 1");
}

TEST_F(BindRenderTest, TextureFormatsReduceWrittenColours) {
  // RGB24 has no alpha channel, so the 0.25 is lost and reads back as 1. The leading 3 is the
  // format's enum value.
  EXPECT_EQ(Eval<std::string>(lua, R"(
    local texture = engine.Texture2D(1, 1, engine.TextureFormat.RGB24)
    texture:SetPixel(0, 0, engine.Color(1, 0, 0, 0.25))
    return string.format('%d %.2f', texture.format, texture:GetPixel(0, 0).a)
  )"),
            "3 1.00");
}

TEST_F(BindRenderTest, BadTexturesAndPixelsRaiseTheEnginesErrors) {
  // Each value lies just past a limit: column 2 of a texture 2 wide, row -1, and a rectangle that
  // runs from x 2 to 5 on a sheet 4 wide. The sprite error names the texture by its default name.
  const struct {
    std::string code;
    std::string error;
  } cases[] = {
      {"engine.Texture2D(0, 4)", "A texture of 0x4 texels is outside 1x1 to 8192x8192"},
      {"engine.Texture2D(2, 2):GetPixel(2, 0)", "Texture coordinates out of bounds"},
      {"engine.Texture2D(2, 2):SetPixel(0, -1, engine.Color.red)",
       "Texture coordinates out of bounds"},
      {"engine.Sprite.Create(engine.Texture2D(4, 4), engine.Rect(2, 0, 3, 4))",
       "The sprite rectangle lies outside the texture 'Texture2D'"},
      {"engine.Sprite.Create(engine.Texture2D(4, 4), engine.Rect(0, 0, 4, 4), "
       "engine.Vector2(0, 0), 0)",
       "Pixels per unit must be above 0"},
  };
  // Compares the whole message, so any prefix added on the way through Lua would fail the test.
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(lua, c.code), c.error) << c.code;
}

TEST_F(BindRenderTest, SpritesKeepTheirTextureRectanglePivotAndScale) {
  // The first sprite shows the defaults, a centred pivot and 100 pixels per unit. The second ends
  // at x 4 + 4 = 8, exactly on the sheet's edge, which is still allowed.
  EXPECT_EQ(Eval<std::string>(lua, R"(
    local sheet = engine.Texture2D(8, 4)
    local full = engine.Sprite.Create(sheet, engine.Rect(0, 0, 8, 4))
    local part = engine.Sprite.Create(sheet, engine.Rect(4, 0, 4, 4), engine.Vector2(0, 1), 16)
    return string.format('%s %s %.1f %.1f %d | %s %.0f %.0f %.0f %.0f %.0f %.0f %d',
        tostring(full.texture == sheet), tostring(full.rect.width), full.pivot.x, full.pivot.y,
        full.pixelsPerUnit, tostring(part.texture == sheet), part.rect.x, part.rect.y,
        part.rect.width, part.rect.height, part.pivot.x, part.pivot.y, part.pixelsPerUnit)
  )"),
            "true 8.0 0.5 0.5 100 | true 4 0 4 4 0 1 16");
}

TEST_F(BindRenderTest, ASpriteRendererSetUpInLuaDrawsTheScriptsPixels) {
  // A 2x1 sheet, red left and green right; the sprite is the green texel
  // at 1 texel a unit, tinted half blue-less by its colour.
  lua.DoString(R"(
    local sheet = engine.Texture2D(2, 1)
    sheet.filterMode = engine.FilterMode.Point
    sheet:SetPixel(0, 0, engine.Color(1, 0, 0, 1))
    sheet:SetPixel(1, 0, engine.Color(0, 1, 0, 1))
    sheet:Apply()
    local tile = engine.SceneObject('Tile')
    local renderer = tile:AddComponent('SpriteRenderer')
    renderer.sprite = engine.Sprite.Create(sheet, engine.Rect(1, 0, 1, 1), engine.Vector2(0.5, 0.5), 1)
    renderer.color = engine.Color(1, 0.5, 1, 1)
    renderer.sortingOrder = 3
    seen = string.format('%.0f %.1f %d', renderer.sprite.rect.x, renderer.color.g,
                         renderer.sortingOrder)
  )");
  EXPECT_EQ(Eval<std::string>(lua, "return seen"), "1 0.5 3");
  // The leading slash asks for a root object of that name.
  auto* renderer = engine::SceneObject::Find("/Tile")->GetComponent<engine::SpriteRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->SortingOrder(), 3);
  // The script holds nothing any more: the sheet and sprite still live.
  lua.DoString("seen = nil collectgarbage() collectgarbage()");

  // One unit on a 4 x 4 unit view of 8 pixels: the sprite covers the middle 2 x 2.
  const engine::RenderTarget image = Render(8, 2);
  // Eight pixels across four units make 2 pixels a unit, so the sprite fills pixels 3 and 4 on
  // each axis. The green texel times the tint of 0.5 gives 128; red and blue stay 0, as the texel
  // has none to tint.
  EXPECT_EQ(image.GetPixel(3, 3), (Color32{0, 128, 0, 255}));
  EXPECT_EQ(image.GetPixel(4, 4), (Color32{0, 128, 0, 255}));
  // Pixels beyond the sprite show the camera's opaque black background.
  EXPECT_EQ(image.GetPixel(1, 1), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(image.GetPixel(6, 4), (Color32{0, 0, 0, 255}));
}

TEST_F(BindRenderTest, ADestroyedTextureIsReleasedAndItsSpritesLoseIt) {
  lua.DoString(R"(
    texture = engine.Texture2D(2, 2)
    sprite = engine.Sprite.Create(texture, engine.Rect(0, 0, 2, 2))
    engine.Object.Destroy(texture)
  )");
  auto& kept = luabind::ScriptObjects::Of(lua.Raw());
  // The texture and the sprite. `Destroy` has been called, but no frame has passed yet.
  EXPECT_EQ(kept.Count(), 2);
  // Carries out the deferred destruction; the sprite itself survives and merely has no texture.
  player.Step(0.1);
  EXPECT_TRUE(Eval<bool>(lua, "return IsNull(texture) and IsNull(sprite.texture)"));
  EXPECT_NE(ErrorOf(lua, "return texture.width").find("destroyed"), std::string::npos);
  // The next object made releases it.
  lua.DoString("engine.Texture2D(1, 1)");
  // Still 2, since the old texture goes out as the new one comes in. Without the release it would
  // be 3.
  EXPECT_EQ(kept.Count(), 2);
}

}  // namespace
}  // namespace luabindtest
