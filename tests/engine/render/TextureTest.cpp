/*
 * Checks how a texture stores pixels, without drawing anything. Writes go to one set of pixels,
 * which GetPixel and GetPixels read back at once, and reach the set meant for drawing only through
 * Apply; Uploaded reads that second set. Texels count from the lower left, row by row. The rest
 * covers what each format keeps, which sizes and blocks are refused, and the way through PNG and
 * back.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/assets/Texture2D.h"
#include "support/ExpectError.h"

namespace rendertest {
namespace {

using engine::Texture2D;
using engine::TextureFormat;

// There are four bytes per texel: texel (6, 5) of an 8-wide texture starts at byte (5 * 8 + 6) * 4
// = 184. Nothing here checks the range, so x and y must lie inside the texture.
Color32 Uploaded(const Texture2D& texture, int x, int y) {
  const std::uint8_t* p = texture.UploadedPixels() + (y * texture.Width() + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

TEST(TextureTest, ANewTextureIsTransparentBlackAndTakesWrittenPixels) {
  Texture2D texture("t", 4, 3, TextureFormat::RGBA32);
  EXPECT_EQ(texture.GetPixel(3, 2), (Color{0, 0, 0, 0}));
  texture.SetPixel(3, 2, {1, 0.5f, 0, 1});
  EXPECT_EQ(Color32::From(texture.GetPixel(3, 2)), Rgba(255, 128, 0));
  EXPECT_EQ(texture.GetPixel(2, 2), (Color{0, 0, 0, 0}));
}

TEST(TextureTest, BlocksAreWrittenAndReadRowByRowFromTheBottom) {
  Texture2D texture("t", 4, 4, TextureFormat::RGBA32);
  const std::vector<Color> block = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1},
                                    {1, 1, 1, 1}, {0, 0, 0, 1}, {1, 1, 0, 1}};
  // The block covers x 1 to 3 and y 2 to 3: entries 0 to 2 fill row 2, entries 3 to 5 row 3.
  texture.SetPixels(1, 2, 3, 2, block);
  EXPECT_EQ(texture.GetPixel(1, 2), block[0]);
  EXPECT_EQ(texture.GetPixel(3, 2), block[2]);
  EXPECT_EQ(texture.GetPixel(1, 3), block[3]);
  EXPECT_EQ(texture.GetPixel(3, 3), block[5]);
  EXPECT_EQ(texture.GetPixel(0, 2), (Color{0, 0, 0, 0}));
  EXPECT_EQ(texture.GetPixels(1, 2, 3, 2), block);
}

TEST(TextureTest, BlocksOutsideTheImageOrShortOfColoursAreRefusedAndChangeNothing) {
  Texture2D texture("t", 4, 4, TextureFormat::RGBA32);
  // Four colours are enough for 2 x 2, so those cases fail for their place alone; 3 x 2 needs six
  // and fails for the count.
  const std::vector<Color> four(4, Color{1, 1, 1, 1});
  struct Case {
    int x, y, width, height;
  };
  for (const Case& c : {Case{3, 0, 2, 2}, Case{-1, 0, 2, 2}, Case{0, 3, 2, 2}, Case{0, 0, -1, 2}}) {
    EXPECT_THROW(texture.SetPixels(c.x, c.y, c.width, c.height, four), std::out_of_range)
        << c.x << "," << c.y << " " << c.width << "x" << c.height;
  }
  EXPECT_THROW(texture.SetPixels(0, 0, 3, 2, four), std::invalid_argument);
  EXPECT_THROW(texture.SetPixel(4, 0, {}), std::out_of_range);
  EXPECT_THROW(texture.GetPixels(2, 2, 3, 1), std::out_of_range);
  // A refused call must not have written part of its block first, nor marked the texture as
  // changed.
  for (const Color& c : texture.GetPixels()) EXPECT_EQ(c, (Color{0, 0, 0, 0}));
  EXPECT_FALSE(texture.HasUnappliedChanges());
}

TEST(TextureTest, DrawingSeesWritesOnlyOnceApplied) {
  Texture2D texture("t", 8, 8, TextureFormat::RGBA32);
  texture.SetPixel(1, 1, {1, 0, 0, 1});
  texture.SetPixel(6, 5, {0, 1, 0, 1});
  EXPECT_TRUE(texture.HasUnappliedChanges());
  EXPECT_EQ(Uploaded(texture, 1, 1), Rgba(0, 0, 0, 0));
  texture.Apply();
  EXPECT_EQ(texture.UploadCount(), 1);
  EXPECT_EQ(Uploaded(texture, 1, 1), Rgba(255, 0, 0));
  EXPECT_EQ(Uploaded(texture, 6, 5), Rgba(0, 255, 0));
  // A later write is again held back, and the earlier ones stay visible.
  texture.SetPixel(2, 2, {0, 0, 1, 1});
  EXPECT_EQ(Uploaded(texture, 2, 2), Rgba(0, 0, 0, 0));
  EXPECT_EQ(Uploaded(texture, 6, 5), Rgba(0, 255, 0));
  texture.Apply();
  texture.Apply();  // nothing new: no upload
  EXPECT_EQ(texture.UploadCount(), 2);
  EXPECT_EQ(Uploaded(texture, 2, 2), Rgba(0, 0, 255));
  EXPECT_EQ(Uploaded(texture, 1, 1), Rgba(255, 0, 0));
}

TEST(TextureTest, FormatsKeepWhatTheyStore) {
  struct Case {
    TextureFormat format;
    Color32 stored;
  };
  const Color written{0.5f, 0.25f, 0.75f, 0.5f};  // 128, 64, 191, 128
  // Fewer bits mean coarser steps. In RGB565, 0.5 of 31 rounds to 16, read back as 16 * 255 / 31 =
  // 132; 0.25 of 63 also rounds to 16, read back as 65. In RGBA4444, 0.5 of 15 rounds to 8, and 8
  // * 17 is 136.
  const std::vector<Case> cases = {
      {TextureFormat::RGBA32, Rgba(128, 64, 191, 128)},
      {TextureFormat::ARGB32, Rgba(128, 64, 191, 128)},
      {TextureFormat::RGB24, Rgba(128, 64, 191, 255)},
      {TextureFormat::Alpha8, Rgba(255, 255, 255, 128)},
      {TextureFormat::R8, Rgba(128, 0, 0, 255)},
      {TextureFormat::RGB565, Rgba(132, 65, 189, 255)},
      {TextureFormat::RGBA4444, Rgba(136, 68, 187, 136)},
  };
  for (const Case& c : cases) {
    Texture2D texture("t", 2, 2, c.format);
    texture.SetPixel(0, 0, written);
    EXPECT_EQ(Color32::From(texture.GetPixel(0, 0)), c.stored) << static_cast<int>(c.format);
  }
  // Opaque formats start opaque black.
  EXPECT_EQ(Color32::From(Texture2D("t", 1, 1, TextureFormat::RGB24).GetPixel(0, 0)),
            Rgba(0, 0, 0, 255));
}

TEST(TextureTest, SizesOutsideTheLimitAndUnknownFormatsAreRefused) {
  using vesktest::ExpectError;
  ExpectError<std::invalid_argument>(
      [] { Texture2D("big", Texture2D::kMaxSize + 1, 4, TextureFormat::RGBA32); },
      "A texture of 8193x4 texels is outside 1x1 to 8192x8192");
  EXPECT_THROW(Texture2D("none", 0, 4, TextureFormat::RGBA32), std::invalid_argument);
  EXPECT_THROW(Texture2D("odd", 4, 4, static_cast<TextureFormat>(99)), std::invalid_argument);
  // The byte count is right for 9000 x 1, so only the width can be the reason.
  EXPECT_THROW(Texture2D("big", 9000, 1, std::vector<std::uint8_t>(9000 * 4)),
               std::invalid_argument);
  EXPECT_NO_THROW(Texture2D("edge", Texture2D::kMaxSize, 1, TextureFormat::RGBA32));
}

TEST(TextureTest, PngRoundTripKeepsThePixels) {
  // White at alpha 10 would come back darker if colours were multiplied by alpha on the way.
  auto texture = MakeTexture(
      2, 2, {Rgba(255, 0, 0), Rgba(0, 255, 0), Rgba(0, 0, 255), Rgba(255, 255, 255, 10)});
  auto again = Texture2D::FromPng("again", texture->EncodeToPNG());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Pixels(), texture->Pixels());
}

}  // namespace
}  // namespace rendertest
