/*
 * Checks reading the pixels of a sprite's rectangle out of its texture, and the cache that keeps
 * them under the sprite's name. A first call copies the pixels and stores them; later calls with
 * the same name are answered from the cache until it is cleared. The cache is static, so it is
 * shared by all tests and by scripts. The last test goes the same way through the Lua bindings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "luabind/BindEngine.h"
#include "luabind/BindRender.h"
#include "luabind/LuaHarness.h"
#include "luabind/LuaState.h"
#include "support/ExpectError.h"
#include "vesk/io/BindIo.h"
#include "vesk/io/GameUtil.h"

namespace vesk {
namespace {

using engine::Color;

// A 4 x 4 texture whose pixel (x, y) has red x / 4 and green y / 4.
std::unique_ptr<engine::Texture2D> Gradient(const std::string& name) {
  auto texture = std::make_unique<engine::Texture2D>(name, 4, 4, engine::TextureFormat::RGBA32);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) texture->SetPixel(x, y, {x / 4.0f, y / 4.0f, 0, 1});
  }
  return texture;
}

// A colour as bytes, the way the texture keeps it.
std::string Bytes(Color c) {
  std::string text;
  // Rounds to the nearest byte, so that small float differences do not matter: 0.25 * 255 + 0.5 =
  // 64.25 gives 64.
  for (float v : {c.r, c.g, c.b, c.a})
    text += std::to_string(static_cast<int>(v * 255 + 0.5f)) + " ";
  return text;
}

class SpriteColorsTest : public testing::Test {
 protected:
  // Cleared before and after each test, because two tests use the name "corner" and would
  // otherwise see each other's pixels.
  SpriteColorsTest() { GameUtil::ClearSpriteColors(); }
  ~SpriteColorsTest() override { GameUtil::ClearSpriteColors(); }

  std::unique_ptr<engine::Texture2D> texture = Gradient("atlas");
};

TEST_F(SpriteColorsTest, TheSpriteRectanglesPixelsRowByRowFromTheBottom) {
  // The rectangle starts at x 1, y 2 and is 2 by 2, so the order is (1,2), (2,2), (1,3), (2,3).
  // Red therefore runs 0.25, 0.5 within a row, and green goes from 0.5 to 0.75 between rows.
  auto sprite = engine::Sprite::Create("corner", texture.get(), {1, 2, 2, 2});
  const std::vector<Color> colors = GameUtil::GetSpriteColors(sprite.get());
  ASSERT_EQ(colors.size(), 4u);
  EXPECT_EQ(Bytes(colors[0]), Bytes({0.25f, 0.5f, 0, 1}));
  EXPECT_EQ(Bytes(colors[1]), Bytes({0.5f, 0.5f, 0, 1}));
  EXPECT_EQ(Bytes(colors[2]), Bytes({0.25f, 0.75f, 0, 1}));
  EXPECT_EQ(Bytes(colors[3]), Bytes({0.5f, 0.75f, 0, 1}));
  ASSERT_EQ(GameUtil::sp2Colors().count("corner"), 1u);
  EXPECT_EQ(GameUtil::sp2Colors().at("corner"), colors);
}

TEST_F(SpriteColorsTest, PixelsAreKeptByNameUntilTheCacheIsCleared) {
  auto sprite = engine::Sprite::Create("corner", texture.get(), {0, 0, 1, 1});
  const Color before = GameUtil::GetSpriteColors(sprite.get()).at(0);
  texture->SetPixel(0, 0, {1, 1, 1, 1});
  // Another rectangle under the same name still gets the first sprite's pixels, as the name alone
  // is the key. Changing a texture or reusing a name therefore calls for clearing the cache.
  auto sameName = engine::Sprite::Create("corner", texture.get(), {3, 3, 1, 1});
  EXPECT_EQ(GameUtil::GetSpriteColors(sprite.get()).at(0), before);
  EXPECT_EQ(GameUtil::GetSpriteColors(sameName.get()).at(0), before);

  GameUtil::ClearSpriteColors();
  EXPECT_TRUE(GameUtil::sp2Colors().empty());
  EXPECT_EQ(GameUtil::GetSpriteColors(sprite.get()).at(0), (Color{1, 1, 1, 1}));
}

TEST_F(SpriteColorsTest, AnUnreadableTextureOrNoSpriteIsAClearErrorAndCachesNothing) {
  texture->SetReadable(false);
  auto sprite = engine::Sprite::Create("hidden", texture.get(), {0, 0, 2, 2});
  vesktest::ExpectError<std::invalid_argument>(
      [&] { GameUtil::GetSpriteColors(sprite.get()); },
      "Texture 'atlas' of sprite 'hidden' is not readable.");
  vesktest::ExpectError<std::invalid_argument>([] { GameUtil::GetSpriteColors(nullptr); },
                                               "GetSpriteColors needs a sprite.");
  EXPECT_TRUE(GameUtil::sp2Colors().empty());
  texture->SetReadable(true);
  // Had the failed call left an empty entry under "hidden", this one would return no pixels.
  EXPECT_EQ(GameUtil::GetSpriteColors(sprite.get()).size(), 4u);
}

TEST_F(SpriteColorsTest, ScriptsReadTheColoursAndTheCache) {
  luabind::LuaState lua;
  luabind::BindEngine::List().Run(lua);
  luabind::BindRender::List().Run(lua);
  BindIo::List().Run(lua);
  // Lua counts from 1, so colors[2] is the pixel at x 1, whose green 0.2 becomes 51 as a byte. The
  // name is set before the read because it is the cache key. The list fetched from the cache keeps
  // its 2 entries after the clearing, while a new lookup gives nil.
  EXPECT_EQ(
      luabindtest::Eval<std::string>(lua,
                                     "local t = engine.Texture2D(2, 2)\n"
                                     "t:SetPixel(1, 0, engine.Color(1, 0.2, 0, 1))\n"
                                     "local s = engine.Sprite.Create(t, engine.Rect(0, 0, 2, 1))\n"
                                     "s.name = 'bar'\n"
                                     "local colors = vesk.GameUtil.GetSpriteColors(s)\n"
                                     "local cached = vesk.GameUtil.sp2Colors['bar']\n"
                                     "vesk.GameUtil.ClearSpriteColors()\n"
                                     "return #colors .. ' ' .. colors[2].r .. ' ' .. "
                                     "math.floor(colors[2].g * 255 + 0.5) .. ' ' .. #cached .. "
                                     "' ' .. tostring(vesk.GameUtil.sp2Colors['bar'])"),
      "2 1.0 51 2 nil");
}

}  // namespace
}  // namespace vesk
