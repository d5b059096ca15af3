/*
 * Checks how the raw bytes and JSON in a bundle become textures, sprites, audio clips and shaders.
 * A texture is decoded from PNG, and a sprite is a JSON description that refers to a texture by
 * name, so loading a sprite also loads or finds its texture. The tests follow that reference
 * within one bundle, across two bundles and after the texture's bundle is unloaded. Failed loads
 * return an empty Ref and log a reason, which is compared with the captured console.
 */
#include "AssetTestSupport.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"

namespace assettest {
namespace {

using engine::AssetBundle;
using engine::Ref;
using engine::Sprite;
using engine::Texture2D;

const std::string kTexture(AssetTypes::kTexture2D);
const std::string kSprite(AssetTypes::kSprite);

class TextureAndSpriteTest : public AssetTest {};

// PNG stores its top row first while the texture counts rows from the bottom, so decoding flips
// the image. With height 3, texture row y is PNG row 2 - y.
TEST_F(TextureAndSpriteTest, ATextureIsThePngWithItsLowerLeftPixelFirst) {
  BundleWriter writer("art.zpk");
  writer.AddAsset(kTexture, "gradient", GradientPng(4, 3));
  Ref<Texture2D> texture = Open(writer)->LoadAsset<Texture2D>("gradient", kTexture);
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->Width(), 4);
  EXPECT_EQ(texture->Height(), 3);
  // PNG row 2 (the last from the top) is texture row 0.
  EXPECT_EQ(texture->GetPixel(3, 0), (engine::Color{3 / 255.0f, 2 / 255.0f, 0, 1}));
  // Texture row 2 is PNG row 0, the top, where the gradient starts at black.
  EXPECT_EQ(texture->GetPixel(0, 2), (engine::Color{0, 0, 0, 1}));
  // With width 4 the valid columns are 0 to 3.
  EXPECT_THROW(texture->GetPixel(4, 0), std::out_of_range);
  // Encoding gives back the same image.
  auto again = Texture2D::FromPng("again", texture->EncodeToPNG());
  ASSERT_TRUE(again);
  // Equal pixels show that encoding flips the rows back, since decoding flips them once more.
  EXPECT_EQ(again->Pixels(), texture->Pixels());
}

TEST_F(TextureAndSpriteTest, TheSpritesOfAnAtlasShareOneTexture) {
  BundleWriter writer("atlasitem.zpk");
  writer.AddAsset(kTexture, "items", GradientPng(64, 32));
  writer.AddAsset(kSprite, "sword",
                  R"({"texture": {"$asset": "items", "type": "Texture2D"},
                      "rect": [0, 0, 32, 32], "pivot": [0.5, 0], "pixelsPerUnit": 32})");
  writer.AddAsset(kSprite, "shield",
                  R"({"texture": {"$asset": "items", "type": "Texture2D"},
                      "rect": [32, 0, 32, 32]})");
  // Without a rectangle the sprite covers the whole texture, here 64 by 32 pixels.
  writer.AddAsset(kSprite, "whole", R"({"texture": {"$asset": "items"}})");
  Ref<AssetBundle> bundle = Open(writer);
  Ref<Sprite> sword = bundle->LoadAsset<Sprite>("sword", kSprite);
  Ref<Sprite> shield = bundle->LoadAsset<Sprite>("shield", kSprite);
  Ref<Sprite> whole = bundle->LoadAsset<Sprite>("whole", kSprite);
  ASSERT_TRUE(sword && shield && whole);
  EXPECT_TRUE(sword->Texture() == shield->Texture());
  // Sprites do not hold private copies: the texture they share is the one a direct load returns.
  EXPECT_TRUE(sword->Texture() == bundle->LoadAsset("items", kTexture));
  EXPECT_EQ(sword->TextureRect(), (engine::Rect{0, 0, 32, 32}));
  EXPECT_EQ(sword->Pivot(), (engine::Vector2{0.5f, 0}));
  // The size is in units: 32 pixels at 32 pixels per unit make 1.
  EXPECT_EQ(sword->Size(), (engine::Vector2{1, 1}));
  EXPECT_EQ(shield->PixelsPerUnit(), Sprite::kDefaultPixelsPerUnit);
  EXPECT_EQ(whole->TextureRect(), (engine::Rect{0, 0, 64, 32}));
}

// The order of steps matters here: the first load runs before the atlas is open and must fail, the
// second runs after it and must succeed. A failed load is therefore not remembered.
TEST_F(TextureAndSpriteTest, ASpriteUsesATextureOfAnotherOpenBundle) {
  BundleWriter atlas("atlas.zpk");
  atlas.AddAsset(kTexture, "items", GradientPng(8, 8));
  BundleWriter ui("ui.zpk");
  ui.AddDependency("atlas.zpk");
  ui.AddAsset(kSprite, "icon", R"({"texture": {"$asset": "items", "bundle": "atlas.zpk"}})");
  Ref<AssetBundle> uiBundle = Open(ui);

  // Without its dependency open the sprite cannot be made.
  EXPECT_FALSE(uiBundle->LoadAsset("icon", kSprite));
  EXPECT_EQ(console.Texts(engine::LogSeverity::Error),
            std::vector<std::string>{"Cannot load the asset 'icon' (Sprite) of 'ui.zpk': at "
                                     "/texture: names no loaded texture"});
  Ref<AssetBundle> atlasBundle = Open(atlas);
  Ref<Sprite> icon = uiBundle->LoadAsset<Sprite>("icon", kSprite);
  ASSERT_TRUE(icon);
  EXPECT_TRUE(icon->Texture() == atlasBundle->LoadAsset("items", kTexture));

  // Unloading the texture's bundle with its objects leaves the sprite without.
  atlasBundle->Unload(true);
  // The sprite belongs to the other bundle and stays alive. Only its link to the destroyed texture
  // reads as empty, so code that draws a sprite has to expect one without a texture.
  ASSERT_TRUE(icon);
  EXPECT_FALSE(icon->Texture());
}

TEST_F(TextureAndSpriteTest, BadImagesAndRectanglesFailTheirLoadWithTheReason) {
  BundleWriter writer("bad.zpk");
  writer.AddAsset(kTexture, "notpng", "GIF89a and then some");
  writer.AddAsset(kTexture, "items", GradientPng(8, 8));
  // The rectangle starts inside the 8 by 8 texture but ends at 4 + 8 = 12.
  writer.AddAsset(kSprite, "outside", R"({"texture": {"$asset": "items"}, "rect": [4, 4, 8, 8]})");
  writer.AddAsset(kSprite, "norect", R"({"texture": {"$asset": "items"}, "rect": [1, 2]})");
  writer.AddAsset(kSprite, "notjson", "{texture");
  Ref<AssetBundle> bundle = Open(writer);
  // The errors below are compared by index, so they depend on this order.
  for (const char* name : {"notpng", "outside", "norect", "notjson"}) {
    EXPECT_FALSE(bundle->LoadAsset(name)) << name;
  }
  auto errors = console.Texts(engine::LogSeverity::Error);
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_EQ(errors[0], "Cannot load the asset 'notpng' (Texture2D) of 'bad.zpk': not a PNG image");
  EXPECT_EQ(errors[1],
            "Cannot load the asset 'outside' (Sprite) of 'bad.zpk': The sprite rectangle lies "
            "outside the texture 'items'");
  EXPECT_EQ(errors[2],
            "Cannot load the asset 'norect' (Sprite) of 'bad.zpk': at /rect: must be a list of "
            "four numbers [x, y, width, height]");
  // Only the start is compared, because the rest is the detail added after the fixed reason.
  EXPECT_THAT(
      errors[3],
      testing::StartsWith("Cannot load the asset 'notjson' (Sprite) of 'bad.zpk': not valid JSON"));
}

// Clips are recognised by their first bytes and kept encoded, so these short stand-alone headers
// without any sound data still load.
TEST_F(TextureAndSpriteTest, ClipsKeepTheirEncodedBytesAndShadersTheirName) {
  BundleWriter writer("sound.zpk");
  writer.AddAsset(std::string(AssetTypes::kAudioClip), "hit", "RIFF....WAVEfmt ");
  writer.AddAsset(std::string(AssetTypes::kAudioClip), "music", "OggS\x00\x02");
  writer.AddAsset(std::string(AssetTypes::kShader), "default", "  UI/Default\n");
  Ref<AssetBundle> bundle = Open(writer);
  auto hit = bundle->LoadAsset<engine::AudioClip>("hit", AssetTypes::kAudioClip);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->Format(), "wav");
  // The text has four groups of four characters, 16 bytes, all kept.
  EXPECT_EQ(hit->EncodedBytes().size(), 16u);
  EXPECT_EQ(bundle->LoadAsset<engine::AudioClip>("music", AssetTypes::kAudioClip)->Format(), "ogg");
  // Spaces and the line break around the stored name are trimmed.
  EXPECT_EQ(bundle->LoadAsset<engine::Shader>("default", AssetTypes::kShader)->ShaderName(),
            "UI/Default");
}

}  // namespace
}  // namespace assettest
