/*
 * Builds the mesh for a sprite drawn in a rect transform. The setters store a value and mark the
 * vertices dirty; OnPopulateMesh makes the geometry and picks a builder by type. Simple and filled
 * images use DrawRect, which may shrink to the sprite's aspect, while sliced and tiled ones with a
 * sprite cover the full rect. Radial fills end in a triangle fan instead of rectangles.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/scene/RectTransform.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Where the ray from `from` along `direction` leaves the rectangle.
Vector2 ExitPoint(Vector2 from, Vector2 direction, const Rect& rect) {
  // Each axis the ray moves along gives a distance to the side ahead, and the nearest wins.
  // Components within 1e-6 of zero are skipped: the cosine of 90 degrees comes out as a tiny
  // non-zero float, which could end a ray from a corner at once.
  float t = std::numeric_limits<float>::max();
  if (direction.x > 1e-6f) t = std::min(t, (rect.x + rect.width - from.x) / direction.x);
  if (direction.x < -1e-6f) t = std::min(t, (rect.x - from.x) / direction.x);
  if (direction.y > 1e-6f) t = std::min(t, (rect.y + rect.height - from.y) / direction.y);
  if (direction.y < -1e-6f) t = std::min(t, (rect.y - from.y) / direction.y);
  return from + direction * t;
}

Vector2 Direction(float degrees) {
  return {std::cos(degrees * kPi / 180), std::sin(degrees * kPi / 180)};
}

// Texture coordinate of a point of `rect` within the uv rectangle.
Vector2 UvAt(Vector2 p, const Rect& rect, const Rect& uv) {
  const float u = rect.width != 0 ? (p.x - rect.x) / rect.width : 0;
  const float v = rect.height != 0 ? (p.y - rect.y) / rect.height : 0;
  return {uv.x + u * uv.width, uv.y + v * uv.height};
}

}  // namespace

void Image::SetSprite(Ref<Sprite> sprite) {
  sprite_ = std::move(sprite);
  SetVerticesDirty();
}

void Image::SetType(Type type) {
  type_ = type;
  SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod method) {
  fillMethod_ = method;
  SetVerticesDirty();
}

void Image::SetFillOrigin(int origin) {
  fillOrigin_ = origin;
  SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
  fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
  SetVerticesDirty();
}

void Image::SetFillClockwise(bool clockwise) {
  fillClockwise_ = clockwise;
  SetVerticesDirty();
}

void Image::SetPreserveAspect(bool preserve) {
  preserveAspect_ = preserve;
  SetVerticesDirty();
}

void Image::SetFillCenter(bool fill) {
  fillCenter_ = fill;
  SetVerticesDirty();
}

const Texture2D* Image::MainTexture() const { return sprite_ ? sprite_->Texture().Get() : nullptr; }

float Image::PreferredWidth() const { return sprite_ ? sprite_->TextureRect().width : 0; }

float Image::PreferredHeight() const { return sprite_ ? sprite_->TextureRect().height : 0; }

Rect Image::SpriteUv() const {
  // Without a sprite or texture the full 0..1 range is used, so the same builders can draw a plain
  // rectangle.
  return sprite_ && sprite_->Texture() ? sprite_->UvRect() : Rect{0, 0, 1, 1};
}

Rect Image::DrawRect() const {
  Rect r = GetRectTransform()->GetRect();
  if (!preserveAspect_ || !sprite_) return r;
  const Rect texels = sprite_->TextureRect();
  if (texels.width <= 0 || texels.height <= 0 || r.width <= 0 || r.height <= 0) return r;
  const float spriteAspect = texels.width / texels.height;
  // The rect is wider than the sprite, so the height stays and the width shrinks. A square sprite
  // in a 200 by 100 rect becomes 100 wide; with pivot 0.5, x moves by half of the spare 100, which
  // keeps the pivot point in place.
  if (r.width / r.height > spriteAspect) {
    const float width = r.height * spriteAspect;
    r.x += (r.width - width) * GetRectTransform()->Pivot().x;
    r.width = width;
  } else {
    const float height = r.width / spriteAspect;
    r.y += (r.height - height) * GetRectTransform()->Pivot().y;
    r.height = height;
  }
  return r;
}

void Image::OnPopulateMesh(VertexHelper& helper) {
  const bool plain = !sprite_;
  switch (type_) {
    case Type::Simple:
      Simple(helper);
      break;
    case Type::Sliced:
      // Slicing and tiling use the sprite without a check, so an image without one must go to
      // Simple.
      plain ? Simple(helper) : Sliced(helper);
      break;
    case Type::Tiled:
      plain ? Simple(helper) : Tiled(helper);
      break;
    case Type::Filled:
      Filled(helper);
      break;
  }
}

void Image::Simple(VertexHelper& helper) const {
  const Rect r = DrawRect();
  const Rect uv = SpriteUv();
  helper.AddRect({r.x, r.y}, {r.x + r.width, r.y + r.height}, {uv.x, uv.y},
                 {uv.x + uv.width, uv.y + uv.height}, GetColor());
}

void Image::Sliced(VertexHelper& helper) const {
  const Rect r = GetRectTransform()->GetRect();
  const Rect texels = sprite_->TextureRect();
  const Rect uv = SpriteUv();
  const Vector4 border = sprite_->Border();
  // Borders larger than the rect shrink in proportion.
  const float sx = border.x + border.z > r.width ? r.width / (border.x + border.z) : 1;
  const float sy = border.y + border.w > r.height ? r.height / (border.y + border.w) : 1;
  const float xs[4] = {r.x, r.x + border.x * sx, r.x + r.width - border.z * sx, r.x + r.width};
  const float ys[4] = {r.y, r.y + border.y * sy, r.y + r.height - border.w * sy, r.y + r.height};
  // The uv cuts use the unscaled borders: a shrunk border still shows its whole part of the
  // sprite, squeezed.
  const float us[4] = {uv.x, uv.x + uv.width * border.x / texels.width,
                       uv.x + uv.width * (1 - border.z / texels.width), uv.x + uv.width};
  const float vs[4] = {uv.y, uv.y + uv.height * border.y / texels.height,
                       uv.y + uv.height * (1 - border.w / texels.height), uv.y + uv.height};
  for (int column = 0; column < 3; ++column) {
    for (int row = 0; row < 3; ++row) {
      if (column == 1 && row == 1 && !fillCenter_) continue;
      // Zero borders, or borders that use up the rect, leave cells with no area.
      if (xs[column + 1] - xs[column] <= 0 || ys[row + 1] - ys[row] <= 0) continue;
      helper.AddRect({xs[column], ys[row]}, {xs[column + 1], ys[row + 1]}, {us[column], vs[row]},
                     {us[column + 1], vs[row + 1]}, GetColor());
    }
  }
}

void Image::Tiled(VertexHelper& helper) const {
  const Rect r = GetRectTransform()->GetRect();
  const Rect texels = sprite_->TextureRect();
  const Rect uv = SpriteUv();
  if (texels.width <= 0 || texels.height <= 0) return;
  // Too many tiles would flood the mesh; past this they grow.
  constexpr float kMaxTiles = 10000;
  float tileWidth = texels.width;
  float tileHeight = texels.height;
  const float tiles = std::ceil(r.width / tileWidth) * std::ceil(r.height / tileHeight);
  if (tiles > kMaxTiles) {
    // Both sides grow by the square root, so a tile's area grows by the full ratio: 40000 tiles
    // give a factor of 2, which brings the count back to about 10000.
    const float grow = std::sqrt(tiles / kMaxTiles);
    tileWidth *= grow;
    tileHeight *= grow;
  }
  for (float y = r.y; y < r.y + r.height - 1e-4f; y += tileHeight) {
    const float y1 = std::min(y + tileHeight, r.y + r.height);
    for (float x = r.x; x < r.x + r.width - 1e-4f; x += tileWidth) {
      // A rect 250 wide with tiles of 100 ends in a tile 50 wide that spans half of the sprite's u
      // range.
      const float x1 = std::min(x + tileWidth, r.x + r.width);
      // A cut tile shows the matching part of the sprite.
      helper.AddRect(
          {x, y}, {x1, y1}, {uv.x, uv.y},
          {uv.x + uv.width * (x1 - x) / tileWidth, uv.y + uv.height * (y1 - y) / tileHeight},
          GetColor());
    }
  }
}

void Image::Filled(VertexHelper& helper) const {
  if (fillAmount_ <= 0) return;
  const Rect r = DrawRect();
  const Rect uv = SpriteUv();
  Rect part = r;
  switch (fillMethod_) {
    case FillMethod::Horizontal:
      part.width = r.width * fillAmount_;
      // Origin 1 keeps the far edge fixed: at 0.25 of a rect 200 wide, the part is 50 wide and
      // starts 150 in.
      if (fillOrigin_ == 1) part.x = r.x + r.width - part.width;
      break;
    case FillMethod::Vertical:
      part.height = r.height * fillAmount_;
      if (fillOrigin_ == 1) part.y = r.y + r.height - part.height;
      break;
    default:
      RadialFill(helper, r);
      return;
  }
  const Vector2 low{part.x, part.y};
  const Vector2 high{part.x + part.width, part.y + part.height};
  // The uvs are taken against the full rect, so the fill uncovers the sprite instead of squeezing
  // it into the part.
  helper.AddRect(low, high, UvAt(low, r, uv), UvAt(high, r, uv), GetColor());
}

void Image::RadialFill(VertexHelper& helper, const Rect& r) const {
  const Rect uv = SpriteUv();
  // The double modulo wraps negative origins too, so the tables below are indexed with 0 to 3: -1
  // becomes 3 and 5 becomes 1.
  const int origin = ((fillOrigin_ % 4) + 4) % 4;
  const Vector2 corners[4] = {
      {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
  const Vector2 middle{r.x + r.width / 2, r.y + r.height / 2};
  // Per method and origin: the centre of the sweep and the angle a
  // clockwise fill starts at (clockwise turns to lower angles).
  Vector2 centre = middle;
  float total = 360;
  float clockwiseStart = 0;
  if (fillMethod_ == FillMethod::Radial90) {
    static constexpr float kStarts[4] = {90, 0, -90, 180};
    centre = corners[origin];
    total = 90;
    clockwiseStart = kStarts[origin];
  } else if (fillMethod_ == FillMethod::Radial180) {
    static constexpr float kStarts[4] = {180, 90, 0, 270};
    const Vector2 edges[4] = {
        {middle.x, r.y}, {r.x, middle.y}, {middle.x, r.y + r.height}, {r.x + r.width, middle.y}};
    centre = edges[origin];
    total = 180;
    clockwiseStart = kStarts[origin];
  } else {
    static constexpr float kStarts[4] = {-90, 180, 90, 0};
    clockwiseStart = kStarts[origin];
  }
  const float sweep = total * fillAmount_;
  // A clockwise fill ends at its start angle and grows towards lower angles; the other way begins
  // at the opposite end and grows upwards. Radial180 from the bottom at 0.25 covers 135 to 180
  // clockwise and 0 to 45 otherwise.
  const float low = fillClockwise_ ? clockwiseStart - sweep : clockwiseStart - total;
  const float high = low + sweep;
  std::vector<std::pair<float, Vector2>> outline;
  outline.emplace_back(low, ExitPoint(centre, Direction(low), r));
  // Corners inside the sweep must be added, or the edge between two exit points would cut straight
  // past them.
  for (const Vector2& corner : corners) {
    const Vector2 away = corner - centre;
    // For Radial90 the centre is itself one of the corners and has no direction.
    if (std::hypot(away.x, away.y) < 1e-4f) continue;
    float angle = std::atan2(away.y, away.x) * 180 / kPi;
    while (angle < low) angle += 360;
    while (angle >= low + 360) angle -= 360;
    // The angle now lies between low and low + 360, so it compares correctly even when low is
    // negative. Strict bounds leave out corners that the end rays already reach.
    if (angle > low && angle < high) outline.emplace_back(angle, corner);
  }
  outline.emplace_back(high, ExitPoint(centre, Direction(high), r));
  // The fan needs its points in order of angle, while the corners were visited in a fixed order.
  std::sort(outline.begin(), outline.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  const Color color = GetColor();
  const int centreIndex = helper.CurrentVertCount();
  helper.AddVert({centre.x, centre.y, 0}, color, UvAt(centre, r, uv));
  for (const auto& point : outline) {
    helper.AddVert({point.second.x, point.second.y, 0}, color, UvAt(point.second, r, uv));
  }
  // The centre comes first, so outline point i - 1 has index centreIndex + i; n points give n - 1
  // triangles.
  for (int i = 1; i < static_cast<int>(outline.size()); ++i) {
    helper.AddTriangle(centreIndex, centreIndex + i, centreIndex + i + 1);
  }
}

}  // namespace engine
