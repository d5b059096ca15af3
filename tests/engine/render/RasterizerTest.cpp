#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "RenderTestSupport.h"
#include "engine/render/Rasterizer.h"

namespace rendertest {
namespace {

using engine::BlendMode;
using engine::RasterState;
using engine::RasterVertex;
using engine::RenderTarget;

constexpr int kSize = 16;

// A vertex at pixel position (px, py) of a kSize x kSize target, at clip w.
RasterVertex At(float px, float py, Color color = {1, 1, 1, 1}, engine::Vector2 uv = {},
                float w = 1) {
  return {{(px / kSize * 2 - 1) * w, (py / kSize * 2 - 1) * w, 0, w}, uv, color};
}

RasterState FullTarget(int width = kSize, int height = kSize) {
  RasterState state;
  state.viewport = {0, 0, static_cast<float>(width), static_cast<float>(height)};
  state.clip = {0, 0, width, height};
  return state;
}

class RasterizerTest : public testing::Test {
 protected:
  void Draw(const RasterState& state, const std::vector<RasterVertex>& vertices,
            const std::vector<std::uint32_t>& indices) {
    rasterizer.DrawTriangles(target, state, vertices, indices);
  }
  int CountOf(Color32 color) const {
    int count = 0;
    for (int y = 0; y < target.Height(); ++y) {
      for (int x = 0; x < target.Width(); ++x) count += target.GetPixel(x, y) == color ? 1 : 0;
    }
    return count;
  }

  RenderTarget target{kSize, kSize};
  engine::Rasterizer rasterizer;
};

TEST_F(RasterizerTest, ATriangleCoversThePixelsWhoseCentresLieInside) {
  Draw(FullTarget(), {At(0, 0), At(8, 0), At(0, 8)}, {0, 1, 2});
  // Centres (x + 0.5, y + 0.5) with x + y + 1 < 8; the slanted edge is a
  // right edge, so centres on it stay out.
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const bool inside = x + y <= 6;
      EXPECT_EQ(target.GetPixel(x, y), inside ? Rgba(255, 255, 255) : Rgba(0, 0, 0))
          << x << "," << y;
    }
  }
}

TEST_F(RasterizerTest, TrianglesSharingEdgesCoverEveryPixelOnce) {
  // A fan of five triangles around an inner point, drawn additively: a gap
  // stays black, a pixel covered twice doubles.
  RasterState state = FullTarget();
  state.blend = BlendMode::Additive;
  const Color quarter{100 / 255.0f, 0, 0, 1};
  std::vector<RasterVertex> vertices = {At(7.3f, 8.1f, quarter),  At(1.2f, 2.7f, quarter),
                                        At(13.6f, 1.1f, quarter), At(15.2f, 9.9f, quarter),
                                        At(9.5f, 15.4f, quarter), At(0.5f, 12.0f, quarter)};
  Draw(state, vertices, {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 1});
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const Color32 pixel = target.GetPixel(x, y);
      EXPECT_TRUE(pixel.r == 0 || pixel.r == 100) << x << "," << y << " has " << int(pixel.r);
    }
  }
  EXPECT_EQ(target.GetPixel(7, 8), Rgba(100, 0, 0));
  EXPECT_EQ(target.GetPixel(3, 4), Rgba(100, 0, 0));
  EXPECT_GT(CountOf(Rgba(100, 0, 0)), 140);
}

TEST_F(RasterizerTest, HalfTransparentRedOverBlueBlends) {
  target.Clear(Rgba(0, 0, 255), target.Area());
  RasterState state = FullTarget();
  state.blend = BlendMode::AlphaBlend;
  const Color red{1, 0, 0, 128 / 255.0f};
  Draw(state, {At(0, 0, red), At(16, 0, red), At(0, 16, red), At(16, 16, red)}, {0, 2, 3, 0, 3, 1});
  EXPECT_EQ(target.GetPixel(8, 8), Rgba(128, 0, 127));
  EXPECT_EQ(CountOf(Rgba(128, 0, 127)), kSize * kSize);
}

TEST_F(RasterizerTest, NothingIsWrittenOutsideTheClipRectangle) {
  RasterState state = FullTarget();
  state.clip = {4, 2, 6, 5};
  Draw(state, {At(-100, -100), At(500, -100), At(-100, 500)}, {0, 1, 2});
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const bool inside = x >= 4 && x < 10 && y >= 2 && y < 7;
      EXPECT_EQ(target.GetPixel(x, y), inside ? Rgba(255, 255, 255) : Rgba(0, 0, 0));
    }
  }
  // A clip rectangle past the target is held to the target.
  state.clip = {-50, -50, 1000, 1000};
  Draw(state, {At(-1e6f, -1e6f), At(1e6f, -1e6f), At(0, 1e6f)}, {0, 1, 2});
  EXPECT_EQ(CountOf(Rgba(255, 255, 255)), kSize * kSize);
}

TEST_F(RasterizerTest, TrianglesBehindTheCameraAreClippedAway) {
  // Perspective clip coordinates: z = 1.002 w − 0.6 (near 0.3, far 300),
  // so points at camera-space depth d have w = d.
  auto inView = [](float x, float y, float depth) {
    return RasterVertex{{x, y, 1.002f * depth - 0.6f, depth}, {}, {1, 1, 1, 1}};
  };
  // One corner behind the camera: only the part in front is drawn, above the
  // edge at the bottom corners' height, without folding the rest over to the
  // bottom of the screen.
  Draw(FullTarget(), {inView(-2, -1, 2), inView(2, -1, 2), inView(0, 3, -2)}, {0, 1, 2});
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      EXPECT_EQ(target.GetPixel(x, y), y >= 4 ? Rgba(255, 255, 255) : Rgba(0, 0, 0))
          << x << "," << y;
    }
  }
  const int drawn = CountOf(Rgba(255, 255, 255));
  // Wholly behind: nothing.
  Draw(FullTarget(), {inView(-2, -1, -2), inView(2, -1, -2), inView(0, 1, -3)}, {0, 1, 2});
  EXPECT_EQ(CountOf(Rgba(255, 255, 255)), drawn);
}

TEST_F(RasterizerTest, BrokenInputIsLeftOut) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<RasterVertex> vertices = {At(0, 0), At(16, 0), At(0, 16)};
  vertices.push_back({{nan, 0, 0, 1}, {}, {1, 1, 1, 1}});
  vertices.push_back({{0, inf, 0, 1}, {}, {1, 1, 1, 1}});
  Draw(FullTarget(), vertices, {0, 1, 3, 0, 4, 2, 0, 1, 99, 0, 1});
  EXPECT_EQ(CountOf(Rgba(255, 255, 255)), 0);
  Draw(FullTarget(), vertices, {0, 1, 2});
  EXPECT_GT(CountOf(Rgba(255, 255, 255)), 0);
}

TEST_F(RasterizerTest, BackFacesAreCulledWhenTheProgramSaysSo) {
  RasterState state = FullTarget();
  state.cull = engine::CullMode::Back;
  // Counter-clockwise on screen: a back face.
  Draw(state, {At(0, 0), At(16, 0), At(0, 16)}, {0, 1, 2});
  EXPECT_EQ(CountOf(Rgba(255, 255, 255)), 0);
  Draw(state, {At(0, 0), At(0, 16), At(16, 0)}, {0, 1, 2});
  EXPECT_EQ(CountOf(Rgba(255, 255, 255)), 120);
}

TEST_F(RasterizerTest, TexturesAreMappedPerspectiveCorrect) {
  // A texture red below and green above on a quad whose top is three times
  // as far away as its bottom: the boundary v = 0.5 lies at three quarters
  // of the height, not half (where linear screen interpolation puts it).
  auto texture = MakeTexture(1, 2, {Rgba(255, 0, 0), Rgba(0, 255, 0)});
  RasterState state = FullTarget();
  state.texture = {texture->UploadedPixels(), 1, 2, engine::FilterMode::Point,
                   engine::TextureWrapMode::Clamp};
  const Color white{1, 1, 1, 1};
  Draw(state,
       {At(0, 0, white, {0, 0}, 1), At(16, 0, white, {1, 0}, 1), At(0, 16, white, {0, 1}, 3),
        At(16, 16, white, {1, 1}, 3)},
       {0, 2, 3, 0, 3, 1});
  EXPECT_EQ(target.GetPixel(8, 10), Rgba(255, 0, 0));
  EXPECT_EQ(target.GetPixel(8, 11), Rgba(255, 0, 0));
  EXPECT_EQ(target.GetPixel(8, 12), Rgba(0, 255, 0));
  EXPECT_EQ(target.GetPixel(3, 13), Rgba(0, 255, 0));
}

TEST_F(RasterizerTest, VertexColoursAndTheTextureMultiply) {
  auto texture = SolidTexture(1, 1, Rgba(255, 128, 255));
  RasterState state = FullTarget();
  state.texture = {texture->UploadedPixels(), 1, 1};
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  // Red on the left edge, blue on the right.
  Draw(state, {At(0, 0, red), At(16, 0, blue), At(0, 16, red), At(16, 16, blue)},
       {0, 2, 3, 0, 3, 1});
  const Color32 left = target.GetPixel(0, 8);
  const Color32 middle = target.GetPixel(8, 8);  // centre at 8.5 of 16
  EXPECT_EQ(left, Rgba(247, 0, 8));
  EXPECT_NEAR(middle.r, 120, 1);
  EXPECT_NEAR(middle.b, 135, 1);
  EXPECT_EQ(middle.g, 0);
}

struct WrapCase {
  engine::TextureWrapMode wrap;
  std::vector<int> stripes;  // the grey of each quarter of the quad
};

TEST_F(RasterizerTest, WrapModesDecideWhatCoordinatesPastTheEdgeRead) {
  auto texture = MakeTexture(2, 1, {Rgba(0, 0, 0), Rgba(255, 255, 255)});
  const std::vector<WrapCase> cases = {
      {engine::TextureWrapMode::Repeat, {0, 255, 0, 255}},
      {engine::TextureWrapMode::Clamp, {0, 255, 255, 255}},
      {engine::TextureWrapMode::Mirror, {0, 255, 255, 0}},
      {engine::TextureWrapMode::MirrorOnce, {255, 0, 0, 255}},
  };
  for (const WrapCase& c : cases) {
    target.Clear(Rgba(9, 9, 9), target.Area());
    RasterState state = FullTarget();
    state.texture = {texture->UploadedPixels(), 2, 1, engine::FilterMode::Point, c.wrap};
    const Color white{1, 1, 1, 1};
    // u from 0 to 2 for Repeat, Clamp and Mirror, from −1 to 1 for MirrorOnce.
    const float u0 = c.wrap == engine::TextureWrapMode::MirrorOnce ? -1.0f : 0.0f;
    Draw(state,
         {At(0, 0, white, {u0, 0}), At(16, 0, white, {u0 + 2, 0}), At(0, 16, white, {u0, 1}),
          At(16, 16, white, {u0 + 2, 1})},
         {0, 2, 3, 0, 3, 1});
    for (int quarter = 0; quarter < 4; ++quarter) {
      EXPECT_EQ(target.GetPixel(quarter * 4 + 2, 8).r, c.stripes[quarter])
          << static_cast<int>(c.wrap) << " quarter " << quarter;
    }
  }
}

TEST_F(RasterizerTest, BilinearFilteringBlendsNeighbouringTexels) {
  auto texture = MakeTexture(2, 1, {Rgba(0, 0, 0), Rgba(255, 255, 255)});
  RasterState state = FullTarget();
  state.texture = {texture->UploadedPixels(), 2, 1, engine::FilterMode::Bilinear,
                   engine::TextureWrapMode::Clamp};
  const Color white{1, 1, 1, 1};
  Draw(state,
       {At(0, 0, white, {0, 0}), At(16, 0, white, {1, 0}), At(0, 16, white, {0, 1}),
        At(16, 16, white, {1, 1})},
       {0, 2, 3, 0, 3, 1});
  // Pixel 7's centre is at texel coordinate 0.9375: 0.4375 of the way from
  // texel 0's centre to texel 1's.
  EXPECT_NEAR(target.GetPixel(7, 4).r, 112, 1);
  EXPECT_EQ(target.GetPixel(0, 4).r, 0);
  EXPECT_EQ(target.GetPixel(15, 4).r, 255);
  state.texture.filter = engine::FilterMode::Point;
  Draw(state,
       {At(0, 0, white, {0, 0}), At(16, 0, white, {1, 0}), At(0, 16, white, {0, 1}),
        At(16, 16, white, {1, 1})},
       {0, 2, 3, 0, 3, 1});
  EXPECT_EQ(target.GetPixel(7, 4).r, 0);
  EXPECT_EQ(target.GetPixel(8, 4).r, 255);
}

TEST_F(RasterizerTest, OpaqueDepthHidesWhatLiesBehind) {
  RasterState state = FullTarget();
  state.depthTest = true;
  state.depthWrite = true;
  auto quad = [](float z, Color color) {
    std::vector<RasterVertex> v = {At(0, 0, color), At(16, 0, color), At(0, 16, color),
                                   At(16, 16, color)};
    for (RasterVertex& vertex : v) vertex.position.z = z;
    return v;
  };
  Draw(state, quad(-0.5f, {1, 0, 0, 1}), {0, 2, 3, 0, 3, 1});
  Draw(state, quad(0.5f, {0, 0, 1, 1}), {0, 2, 3, 0, 3, 1});
  EXPECT_EQ(target.GetPixel(5, 5), Rgba(255, 0, 0));
  Draw(state, quad(-0.9f, {0, 1, 0, 1}), {0, 2, 3, 0, 3, 1});
  EXPECT_EQ(target.GetPixel(5, 5), Rgba(0, 255, 0));
  // Without the test, later drawing wins.
  state.depthTest = false;
  Draw(state, quad(0.9f, {0, 0, 1, 1}), {0, 2, 3, 0, 3, 1});
  EXPECT_EQ(target.GetPixel(5, 5), Rgba(0, 0, 255));
}

}  // namespace
}  // namespace rendertest
