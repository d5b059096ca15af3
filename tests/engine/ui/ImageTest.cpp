/*
 * Measures the triangles an Image generates for its filled, sliced and tiled types. Measure turns
 * the geometry into a covered area and a bounding box, and the tests compare these with figures
 * worked out from the image's rect. The sprite is a 20 x 20 corner of a 40 x 40 texture, so it
 * spans only half of the uv range each way. After a setter the tests call Geometry again, which
 * has to reflect the change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "UiTestSupport.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/ui/Image.h"

namespace uitest {
namespace {

using engine::Image;

// The area the triangles cover and the box around them.
struct Coverage {
  float area = 0;
  // Starts inside out so the first vertex sets all four sides; it stays that way for empty
  // geometry.
  float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
};

Coverage Measure(const engine::VertexHelper& geometry) {
  Coverage c;
  const auto& v = geometry.Vertices();
  const auto& i = geometry.Indices();
  // Adding 2 to t, rather than subtracting from the unsigned size, keeps an empty index list from
  // wrapping around.
  for (std::size_t t = 0; t + 2 < i.size(); t += 3) {
    const auto a = v[i[t]].position, b = v[i[t + 1]].position, d = v[i[t + 2]].position;
    // Half the cross product of two edges. The absolute value ignores winding, and triangles that
    // overlap count twice.
    c.area += std::fabs((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x)) / 2;
  }
  for (const auto& vertex : v) {
    c.left = std::min(c.left, vertex.position.x);
    c.right = std::max(c.right, vertex.position.x);
    c.bottom = std::min(c.bottom, vertex.position.y);
    c.top = std::max(c.top, vertex.position.y);
  }
  return c;
}

class ImageTest : public UiTest {
 protected:
  ImageTest() {
    texture = std::make_unique<engine::Texture2D>("atlas", 40, 40, engine::TextureFormat::RGBA32);
    sprite = engine::Sprite::Create("tile", texture.get(), {0, 0, 20, 20});
    image = Child(canvasObject, "Image", {0, 0}, {100, 100})->AddComponent<Image>();
    image->SetSprite(sprite.get());
  }

  // Declared before the sprite made from it, so it is destroyed after the sprite.
  std::unique_ptr<engine::Texture2D> texture;
  std::unique_ptr<engine::Sprite> sprite;
  Image* image;
};

struct FillCase {
  Image::FillMethod method;
  int origin;
  bool clockwise;
  float amount;
  float area;  // of the 100 x 100 rect
};

TEST_F(ImageTest, FilledImagesCoverTheFilledShareOfTheRect) {
  using M = Image::FillMethod;
  // A radial share is one of angle, not of area. Radial90 at 0.25 sweeps 22.5 degrees from a
  // corner, and tan(22.5) / 2 gives 0.2071 of the rect; Radial360 at 0.125 sweeps 45 degrees from
  // the centre, which is 50 * 50 / 2 = 1250.
  const FillCase cases[] = {
      {M::Horizontal, 0, true, 0.3f, 3000}, {M::Vertical, 1, true, 0.5f, 5000},
      {M::Radial360, 0, true, 0.25f, 2500}, {M::Radial360, 2, false, 0.125f, 1250},
      {M::Radial360, 0, true, 1, 10000},    {M::Radial180, 0, true, 0.5f, 5000},
      {M::Radial90, 0, true, 0.5f, 5000},   {M::Radial90, 2, false, 0.25f, 100 * 100 * 0.2071f},
      {M::Radial360, 0, true, 0, 0},
  };
  image->SetType(Image::Type::Filled);
  for (const FillCase& c : cases) {
    image->SetFillMethod(c.method);
    image->SetFillOrigin(c.origin);
    image->SetFillClockwise(c.clockwise);
    image->SetFillAmount(c.amount);
    EXPECT_NEAR(Measure(image->Geometry()).area, c.area, 1)
        << static_cast<int>(c.method) << " origin " << c.origin << " amount " << c.amount;
  }
}

TEST_F(ImageTest, FillOriginsPickTheSide) {
  image->SetType(Image::Type::Filled);
  image->SetFillMethod(Image::FillMethod::Horizontal);
  image->SetFillAmount(0.25f);
  image->SetFillOrigin(1);  // from the right
  Coverage c = Measure(image->Geometry());
  EXPECT_NEAR(c.left, 75, 1e-3f);
  EXPECT_NEAR(c.right, 100, 1e-3f);
  // A clockwise quarter from the bottom of a full circle sweeps the lower-left quarter.
  image->SetFillMethod(Image::FillMethod::Radial360);
  // The amount is still 0.25 from above.
  image->SetFillOrigin(0);
  c = Measure(image->Geometry());
  EXPECT_NEAR(c.left, 0, 1e-3f);
  EXPECT_NEAR(c.right, 50, 1e-3f);
  EXPECT_NEAR(c.top, 50, 1e-3f);
}

TEST_F(ImageTest, SlicedKeepsTheBordersAndTiledRepeatsTheSprite) {
  sprite->SetBorder({4, 4, 4, 4});
  image->SetType(Image::Type::Sliced);
  const auto& sliced = image->Geometry();
  EXPECT_EQ(sliced.CurrentVertCount(), 9 * 4);
  // The lower-left patch is 4 x 4 with a fifth of the sprite's uv each way.
  EXPECT_EQ(sliced.Vertices()[2].position.x, 4);
  EXPECT_NEAR(sliced.Vertices()[2].uv.x, 0.1f, 1e-5f);  // 4 of the atlas' 40 texels
  EXPECT_NEAR(Measure(sliced).area, 10000, 1e-2f);
  // Leaves out the middle patch, 100 - 4 - 4 = 92 each way.
  image->SetFillCenter(false);
  EXPECT_NEAR(Measure(image->Geometry()).area, 10000 - 92 * 92, 1e-2f);

  // The border and the switched-off centre carry over from above, and the whole 20 x 20 sprite is
  // still the tile.
  image->SetType(Image::Type::Tiled);
  image->GetRectTransform()->SetSizeDelta({50, 20});
  const auto& tiled = image->Geometry();
  EXPECT_EQ(tiled.CurrentVertCount(), 3 * 4);            // 20 + 20 + a cut 10
  // Vertex 10 belongs to the third quad, at the edge where the tile is cut: 10 of the atlas' 40
  // texels.
  EXPECT_NEAR(tiled.Vertices()[10].uv.x, 0.25f, 1e-5f);  // half the 20-texel sprite
}

}  // namespace
}  // namespace uitest
