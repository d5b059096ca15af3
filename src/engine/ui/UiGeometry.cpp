/*
 * Projects UI rectangles to the screen and answers containment and clipping questions there. A
 * rect becomes four screen corners, which can be tested directly as a quad or flattened to an
 * upright bounding rectangle. Mask clipping builds on this: it walks up the hierarchy and
 * intersects the bounding rectangles of the active masks it meets. The functions keep no state
 * between calls.
 */
#include "engine/ui/UiGeometry.h"

#include <algorithm>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector4.h"
#include "engine/render/TransformMatrix.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask2D.h"

namespace engine {

// One walk up the hierarchy for the matrix instead of one per corner: hit
// tests run this for every graphic under a pointer.
std::array<Vector2, 4> UiGeometry::ScreenCorners(const RectTransform& rect, const Canvas& canvas) {
  const Rect r = rect.GetRect();
  const Matrix4x4 toWorld = TransformMatrix::LocalToWorld(rect);
  // Clockwise from the lower left with y pointing up. QuadContains relies on neighbours in this
  // array being joined by an edge.
  const Vector2 local[4] = {
      {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
  // The canvas' camera once, not once a corner.
  const Camera* camera = canvas.RootCanvas()->ViewingCamera();
  std::array<Vector2, 4> screen;
  for (std::size_t i = 0; i < 4; ++i) {
    // The 1 in w makes the matrix' translation count; with 0 the corners would only be rotated and
    // scaled.
    const Vector4 world = toWorld * Vector4{local[i].x, local[i].y, 0, 1};
    screen[i] = Canvas::WorldToScreenPoint(camera, {world.x, world.y, world.z});
  }
  return screen;
}

bool UiGeometry::QuadContains(const std::array<Vector2, 4>& quad, Vector2 point) {
  bool anyPositive = false;
  bool anyNegative = false;
  for (std::size_t i = 0; i < 4; ++i) {
    const Vector2 a = quad[i];
    const Vector2 b = quad[(i + 1) % 4];
    // The sign tells on which side of the edge a to b the point lies, and 0 means on its line. For
    // the quad (0,0), (0,2), (2,2), (2,0), the point (1,1) gives -2 on all four edges and is
    // inside; (3,1) gives -6 on the first and +2 on the third, so it is outside. This holds for
    // convex quads only.
    const float cross = (b.x - a.x) * (point.y - a.y) - (b.y - a.y) * (point.x - a.x);
    anyPositive = anyPositive || cross > 0;
    anyNegative = anyNegative || cross < 0;
  }
  return !(anyPositive && anyNegative);
}

// For a rotated quad the result is larger than the quad itself, as its sides stay parallel to the
// screen's.
Rect UiGeometry::BoundingRect(const std::array<Vector2, 4>& quad) {
  float left = quad[0].x, right = quad[0].x, bottom = quad[0].y, top = quad[0].y;
  for (const Vector2& p : quad) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    bottom = std::min(bottom, p.y);
    top = std::max(top, p.y);
  }
  return {left, bottom, right - left, top - bottom};
}

std::optional<Rect> UiGeometry::MaskClip(const Transform& transform, const Canvas& canvas) {
  std::optional<Rect> clip;
  for (const Transform* at = &transform; at != nullptr; at = at->Parent()) {
    const SceneObject* object = at->GetSceneObject();
    const RectTransform* rect = object->GetRectTransform();
    // The walk ends at the first ancestor without a RectTransform, so masks above it have no
    // effect.
    if (rect == nullptr) break;
    const RectMask2D* rectMask = object->GetComponent<RectMask2D>();
    const Mask* mask = object->GetComponent<Mask>();
    const bool clips =
        (rectMask && rectMask->IsActiveAndEnabled()) || (mask && mask->IsActiveAndEnabled());
    if (clips) {
      const Rect area = BoundingRect(ScreenCorners(*rect, canvas));
      // The first mask sets the area and later ones can only shrink it. Masks that do not overlap
      // leave a rectangle of zero width or height, which differs from the empty optional.
      clip = clip ? Intersect(*clip, area) : area;
    }
    // Tested after the masks, so a mask on the canvas object itself still counts while those above
    // it do not.
    if (object->GetComponent<Canvas>() != nullptr) break;
  }
  return clip;
}

Rect UiGeometry::Intersect(const Rect& a, const Rect& b) {
  const float left = std::max(a.x, b.x);
  const float bottom = std::max(a.y, b.y);
  const float right = std::min(a.x + a.width, b.x + b.width);
  const float top = std::min(a.y + a.height, b.y + b.height);
  // Clamping keeps sizes from going negative when the inputs are apart. {0, 0, 10, 10} and {6, 4,
  // 10, 10} give {6, 4, 4, 6}.
  return {left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom)};
}

bool UiGeometry::RectContains(const Rect& rect, Vector2 point) {
  return point.x >= rect.x && point.x <= rect.x + rect.width && point.y >= rect.y &&
         point.y <= rect.y + rect.height;
}

}  // namespace engine
