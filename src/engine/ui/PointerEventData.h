#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RaycastResult.h"

namespace engine {

// What a pointer is doing, handed to the event handlers. The objects are
// held by Ref: one destroyed meanwhile reads as empty.
struct PointerEventData {
  int pointerId = 0;
  Vector2 position;
  Vector2 delta;  // since the last event of this pointer
  Vector2 pressPosition;
  Vector2 scrollDelta;
  int clickCount = 0;
  double clickTime = 0;  // unscaled time of the last press
  bool dragging = false;
  bool eligibleForClick = false;
  bool used = false;  // a handler may set it to stop others
  Ref<SceneObject> pointerEnter;
  Ref<SceneObject> pointerPress;     // got the press (the down or click handler)
  Ref<SceneObject> rawPointerPress;  // was hit by the press
  Ref<SceneObject> lastPress;        // for counting clicks
  Ref<SceneObject> pointerDrag;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  // The object entered and its parents, for exit messages.
  std::vector<Ref<SceneObject>> hovered;

  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

}  // namespace engine
