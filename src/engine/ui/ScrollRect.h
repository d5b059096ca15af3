#pragma once

#include <string>
#include <utility>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Ref.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IScrollHandler.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// Moves a content rect inside a viewport (its own rect unless set) by drags
// and scroll wheels. Past the edges the content moves freely
// (unrestricted), stretches and springs back within about `elasticity`
// seconds (elastic), or stops (clamped). Let go while moving, it glides on,
// its speed multiplied by the deceleration rate each second. Movement runs
// in LateUpdate on unscaled frame time, so a paused game still scrolls.
// Normalized positions run from 0 (left, bottom) to 1 (right, top).
// Main thread only.
class ScrollRect : public Behaviour,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  ScrollRect() = default;
  // Listeners stay with the original.
  ScrollRect(const ScrollRect& other);

  RectTransform* Content() const { return content_.Get(); }
  void SetContent(RectTransform* content) { content_ = content; }
  RectTransform* Viewport() const;
  void SetViewport(RectTransform* viewport) { viewport_ = viewport; }
  // Content and viewport named by a path below this object, looked up when
  // it wakes (an object template builds its children after its components).
  void SetContentPath(std::string path) { contentPath_ = std::move(path); }
  void SetViewportPath(std::string path) { viewportPath_ = std::move(path); }
  bool Horizontal() const { return enabled_[0]; }
  void SetHorizontal(bool on) { enabled_[0] = on; }
  bool Vertical() const { return enabled_[1]; }
  void SetVertical(bool on) { enabled_[1] = on; }
  MovementType GetMovementType() const { return movementType_; }
  void SetMovementType(MovementType type) { movementType_ = type; }
  float Elasticity() const { return elasticity_; }
  void SetElasticity(float seconds) { elasticity_ = seconds; }
  bool Inertia() const { return inertia_; }
  void SetInertia(bool inertia) { inertia_ = inertia; }
  float DecelerationRate() const { return decelerationRate_; }
  void SetDecelerationRate(float rate) { decelerationRate_ = rate; }
  float ScrollSensitivity() const { return scrollSensitivity_; }
  void SetScrollSensitivity(float sensitivity) { scrollSensitivity_ = sensitivity; }
  // Content units per second.
  Vector2 Velocity() const { return velocity_; }
  void SetVelocity(Vector2 velocity) { velocity_ = velocity; }
  // Called with the normalized position whenever the content moved.
  UiEvent<Vector2>& OnValueChanged() { return onValueChanged_; }  // scripts: onValueChanged

  Vector2 NormalizedPosition() const { return {NormalizedOn(0), NormalizedOn(1)}; }
  void SetNormalizedPosition(Vector2 position);
  float HorizontalNormalizedPosition() const { return NormalizedOn(0); }
  void SetHorizontalNormalizedPosition(float value) { SetNormalizedOn(0, value); }
  float VerticalNormalizedPosition() const { return NormalizedOn(1); }
  void SetVerticalNormalizedPosition(float value) { SetNormalizedOn(1, value); }
  void StopMovement() { velocity_ = {}; }

  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnScroll(PointerEventData& eventData) override;
  void OnCloned(const CloneMap& map) override;

 protected:
  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  // The content's and the viewport's rectangles in the viewport's space.
  Rect ContentBounds() const;
  Rect ViewBounds() const;
  float NormalizedOn(int axis) const;
  void SetNormalizedOn(int axis, float value);
  // How far the content at `move` from where it is would have to go back to
  // cover the view (or sit at its start when smaller).
  Vector2 OffsetFor(Vector2 move) const;
  Vector2 LocalPointer(Vector2 screenPoint) const;
  void MoveContentTo(Vector2 anchoredPosition);
  void Glide(double seconds);
  void ReportChange();
  bool CanDrag() const;

  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  std::string contentPath_;
  std::string viewportPath_;
  bool enabled_[2] = {true, true};
  MovementType movementType_ = MovementType::Elastic;
  float elasticity_ = 0.1f;
  bool inertia_ = true;
  float decelerationRate_ = 0.135f;
  float scrollSensitivity_ = 1;
  Vector2 velocity_;
  bool dragging_ = false;
  Vector2 pointerStart_;
  Vector2 contentStart_;
  Vector2 previousPosition_;
  Rect previousBounds_{0, 0, -1, -1};
  UiEvent<Vector2> onValueChanged_;
};

}  // namespace engine
