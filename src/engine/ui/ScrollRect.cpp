/*
 * Moves a content rect behind a viewport by drag, wheel, inertia and spring. Input handlers turn
 * pointer movement into a new anchored position, and OffsetFor tells how far that would leave the
 * content from its allowed range. Each LateUpdate either glides the content or, during a drag,
 * measures its velocity for the glide after release. ReportChange runs last, because the position
 * it stores is what the next frame's velocity is measured from.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiGeometry.h"

namespace engine {
namespace {

float& On(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float On(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float MinOn(const Rect& r, int axis) { return axis == 0 ? r.x : r.y; }
float SizeOn(const Rect& r, int axis) { return axis == 0 ? r.width : r.height; }

// Dragged past an edge by `over`, the content follows less and less: never
// more than a view's size.
float Resisted(float over, float viewSize) {
  // With a view of 200, dragging 50 over shows 40 and dragging 1000 over shows about 167. A view
  // without size allows no overshoot.
  return viewSize <= 0 ? 0 : over * viewSize / (viewSize + std::fabs(over));
}

// A critically damped spring from `position` toward `target`, settling in
// about `smoothTime`; advances the velocity with it.
float Spring(float position, float target, float& velocity, float smoothTime, double seconds) {
  // The lower bound keeps omega finite when the smooth time is zero. The motion is solved in
  // closed form, so a long frame gives the same result as several short ones.
  const double omega = 2.0 / std::max(smoothTime, 1e-4f);
  const double change = position - target;
  const double decay = std::exp(-omega * seconds);
  const double pull = (velocity + omega * change) * seconds;
  velocity = static_cast<float>((velocity - omega * pull) * decay);
  return static_cast<float>(target + (change + pull) * decay);
}

}  // namespace

// Takes over settings and references only. Velocity, drag state and the last reported position are
// not copied, so a drag on the source does not carry over.
ScrollRect::ScrollRect(const ScrollRect& other)
    : Behaviour(other),
      content_(other.content_),
      viewport_(other.viewport_),
      contentPath_(other.contentPath_),
      viewportPath_(other.viewportPath_),
      enabled_{other.enabled_[0], other.enabled_[1]},
      movementType_(other.movementType_),
      elasticity_(other.elasticity_),
      inertia_(other.inertia_),
      decelerationRate_(other.decelerationRate_),
      scrollSensitivity_(other.scrollSensitivity_) {}

void ScrollRect::OnCloned(const CloneMap& map) {
  // After copying, both references still name the source's objects, so they go through the clone
  // map.
  content_ = map.Remap(content_);
  viewport_ = map.Remap(viewport_);
}

// Paths only fill references that are still empty. An empty path, or a found object without a
// RectTransform, leaves the reference empty.
void ScrollRect::Awake() {
  auto below = [this](const std::string& path) {
    Transform* found = path.empty() ? nullptr : GetTransform()->Find(path);
    return dynamic_cast<RectTransform*>(found);
  };
  if (!content_) content_ = below(contentPath_);
  if (!viewport_) viewport_ = below(viewportPath_);
}

RectTransform* ScrollRect::Viewport() const {
  if (viewport_) return viewport_.Get();
  return GetSceneObject() ? GetSceneObject()->GetRectTransform() : nullptr;
}

Rect ScrollRect::ViewBounds() const {
  const RectTransform* view = Viewport();
  return view ? view->GetRect() : Rect{};
}

// Measures the content in the viewport's local space, where the two can be compared. For rotated
// content this is the box around its corners.
Rect ScrollRect::ContentBounds() const {
  const RectTransform* view = Viewport();
  if (!content_ || view == nullptr) return {};
  float left = 1e30f, bottom = 1e30f, right = -1e30f, top = -1e30f;
  for (const Vector3& corner : content_->GetWorldCorners()) {
    const Vector3 local = view->InverseTransformPoint(corner);
    left = std::min(left, local.x);
    right = std::max(right, local.x);
    bottom = std::min(bottom, local.y);
    top = std::max(top, local.y);
  }
  return {left, bottom, right - left, top - bottom};
}

// With the view from 0 to 200 and the content from -75 to 425, 300 units are hidden and the result
// is 75 / 300 = 0.25. Vertically, 1 means the tops meet.
float ScrollRect::NormalizedOn(int axis) const {
  const Rect content = ContentBounds();
  const Rect view = ViewBounds();
  const float hidden = SizeOn(content, axis) - SizeOn(view, axis);
  if (hidden <= 0) return axis == 0 ? 0.0f : 1.0f;  // at the start: left, top
  return (MinOn(view, axis) - MinOn(content, axis)) / hidden;
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
  SetNormalizedOn(0, position.x);
  SetNormalizedOn(1, position.y);
}

void ScrollRect::SetNormalizedOn(int axis, float value) {
  if (!content_) return;
  const Rect content = ContentBounds();
  const Rect view = ViewBounds();
  const float hidden = SizeOn(content, axis) - SizeOn(view, axis);
  if (hidden <= 0) return;
  // The inverse of NormalizedOn: 0.25 of 300 hidden units puts the content's low edge 75 below the
  // view's.
  const float wantedMin = MinOn(view, axis) - std::clamp(value, 0.0f, 1.0f) * hidden;
  Vector2 anchored = content_->AnchoredPosition();
  On(anchored, axis) += wantedMin - MinOn(content, axis);
  MoveContentTo(anchored);
}

// The correction to add after moving the content by `move`. If a view from 0 to 200 would see the
// content start at 50, the offset is -50. It stays zero on disabled axes and within the range.
Vector2 ScrollRect::OffsetFor(Vector2 move) const {
  const Rect content = ContentBounds();
  const Rect view = ViewBounds();
  Vector2 offset;
  if (movementType_ == MovementType::Unrestricted) return offset;
  for (int axis = 0; axis < 2; ++axis) {
    if (!enabled_[axis]) continue;
    const float low = MinOn(content, axis) + On(move, axis);
    const float high = low + SizeOn(content, axis);
    const float viewLow = MinOn(view, axis);
    const float viewHigh = viewLow + SizeOn(view, axis);
    if (SizeOn(content, axis) <= SizeOn(view, axis)) {
      // Smaller content sits at the start: the left or the top.
      On(offset, axis) = axis == 0 ? viewLow - low : viewHigh - high;
    } else if (low > viewLow) {
      On(offset, axis) = viewLow - low;
    } else if (high < viewHigh) {
      On(offset, axis) = viewHigh - high;
    }
  }
  return offset;
}

// Projects the screen point onto the viewport's lower and left edges, so a turned or scaled view
// still gives local units. Halfway along the lower edge of a 200 wide view starting at -100, u is
// 0.5 and x is 0. An edge of no length gives 0 instead of a division by zero.
Vector2 ScrollRect::LocalPointer(Vector2 screenPoint) const {
  const RectTransform* view = Viewport();
  const Canvas* canvas = GetComponentInParent<Canvas>();
  if (view == nullptr || canvas == nullptr) return screenPoint;
  const auto corners = UiGeometry::ScreenCorners(*view, *canvas);
  const Vector2 across = corners[3] - corners[0];
  const Vector2 up = corners[1] - corners[0];
  const Vector2 from = screenPoint - corners[0];
  const float acrossLength = across.x * across.x + across.y * across.y;
  const float upLength = up.x * up.x + up.y * up.y;
  const Rect rect = view->GetRect();
  const float u = acrossLength > 0 ? (from.x * across.x + from.y * across.y) / acrossLength : 0;
  const float v = upLength > 0 ? (from.x * up.x + from.y * up.y) / upLength : 0;
  return {rect.x + u * rect.width, rect.y + v * rect.height};
}

bool ScrollRect::CanDrag() const { return IsActiveAndEnabled() && content_; }

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
  if (!CanDrag()) return;
  // Grabbing the content stops a glide still running.
  velocity_ = {};
  pointerStart_ = LocalPointer(eventData.position);
  contentStart_ = content_->AnchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  if (!dragging_ || !CanDrag()) return;
  const Vector2 moved = LocalPointer(eventData.position) - pointerStart_;
  const Vector2 now = content_->AnchoredPosition();
  Vector2 wanted = now;
  for (int axis = 0; axis < 2; ++axis) {
    // Counts from where the drag began, not from the last frame; otherwise the resistance applied
    // below would be taken again on each event.
    if (enabled_[axis]) On(wanted, axis) = On(contentStart_, axis) + On(moved, axis);
  }
  const Vector2 offset = OffsetFor(wanted - now);
  const Rect view = ViewBounds();
  for (int axis = 0; axis < 2; ++axis) {
    const float back = On(offset, axis);
    if (back == 0) continue;
    // First put the content exactly on the edge, then, if elastic, let it back out by the reduced
    // distance.
    On(wanted, axis) += back;
    if (movementType_ == MovementType::Elastic) {
      On(wanted, axis) += Resisted(-back, SizeOn(view, axis));
    }
  }
  MoveContentTo(wanted);
}

void ScrollRect::OnEndDrag(PointerEventData& /*eventData*/) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& eventData) {
  if (!CanDrag()) return;
  Vector2 delta = eventData.scrollDelta;
  // A wheel with one direction scrolls a list with the other.
  if (enabled_[1] && !enabled_[0] && std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
  // The sign flips so that a wheel turned down, a negative y, moves the content left, toward its
  // end.
  if (enabled_[0] && !enabled_[1] && std::fabs(delta.y) > std::fabs(delta.x)) delta.x = -delta.y;
  Vector2 wanted = content_->AnchoredPosition();
  for (int axis = 0; axis < 2; ++axis) {
    if (enabled_[axis]) On(wanted, axis) -= On(delta, axis) * scrollSensitivity_;
  }
  // An elastic rect may pass the edge here; Glide then springs it back.
  if (movementType_ == MovementType::Clamped) {
    wanted = wanted + OffsetFor(wanted - content_->AnchoredPosition());
  }
  MoveContentTo(wanted);
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
}

void ScrollRect::MoveContentTo(Vector2 anchoredPosition) {
  if (content_ && !(content_->AnchoredPosition() == anchoredPosition)) {
    content_->SetAnchoredPosition(anchoredPosition);
  }
}

void ScrollRect::LateUpdate() {
  if (!content_) return;
  const double seconds = Time::UnscaledDeltaTime();
  if (!dragging_) Glide(seconds);
  if (dragging_ && inertia_ && seconds > 0) {
    const Vector2 frameVelocity =
        (content_->AnchoredPosition() - previousPosition_) * static_cast<float>(1 / seconds);
    // Smooths the velocity over about a tenth of a second: a frame of 1/60 s blends in a sixth of
    // the new value, one of 0.1 s or longer replaces it. Holding still before release therefore
    // lets the speed die away.
    const float blend = static_cast<float>(std::min(seconds * 10, 1.0));
    velocity_ = velocity_ + (frameVelocity - velocity_) * blend;
  }
  ReportChange();
}

void ScrollRect::Glide(double seconds) {
  const Vector2 offset = OffsetFor({});
  if (offset == Vector2{} && velocity_ == Vector2{}) return;
  Vector2 position = content_->AnchoredPosition();
  for (int axis = 0; axis < 2; ++axis) {
    float& velocity = On(velocity_, axis);
    if (!enabled_[axis]) {
      velocity = 0;
    } else if (movementType_ == MovementType::Elastic && On(offset, axis) != 0) {
      const float at = On(position, axis);
      On(position, axis) = Spring(at, at + On(offset, axis), velocity, elasticity_, seconds);
      // The spring only approaches its target, so the last hundredth of a unit is jumped and the
      // motion ends.
      if (std::fabs(On(position, axis) - (at + On(offset, axis))) < 0.01f) {
        On(position, axis) = at + On(offset, axis);
        velocity = 0;
      }
    } else if (inertia_) {
      // The rate is the share of speed left after one second, whatever the frame rate: at 0.135,
      // 1000 drops to 135. Speeds under 1 are cut to zero, as the decay alone would not get there.
      velocity *= static_cast<float>(std::pow(decelerationRate_, seconds));
      if (std::fabs(velocity) < 1) velocity = 0;
      On(position, axis) += velocity * static_cast<float>(seconds);
    } else {
      velocity = 0;
    }
  }
  if (movementType_ == MovementType::Clamped) {
    const Vector2 back = OffsetFor(position - content_->AnchoredPosition());
    if (back.x != 0) velocity_.x = 0;  // stopped at an edge
    if (back.y != 0) velocity_.y = 0;
    position = position + back;
  }
  MoveContentTo(position);
}

void ScrollRect::ReportChange() {
  const Rect bounds = ContentBounds();
  const Vector2 position = content_->AnchoredPosition();
  // The bounds are compared too, since a resized content changes the normalized position without
  // moving its anchor.
  if (position == previousPosition_ && bounds == previousBounds_) return;
  // Stored before the listeners run, so if one of them moves the content, the next frame sees that
  // as a new change.
  previousPosition_ = position;
  previousBounds_ = bounds;
  onValueChanged_.Invoke(NormalizedPosition());
}

}  // namespace engine
