#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace engine {

class Graphic;

// One graphic under a screen point.
struct RaycastResult {
  Ref<SceneObject> gameObject;
  Graphic* graphic = nullptr;
  int sortingOrder = 0;  // of the graphic's root canvas
  int depth = 0;         // place in the canvas' drawing order
  bool overlay = true;   // on a screen overlay canvas
  Vector2 screenPosition;

  bool IsValid() const { return static_cast<bool>(gameObject); }
  // Nearest first: overlays before camera canvases, higher sorting orders
  // first, then what draws last.
  static bool NearerFirst(const RaycastResult& a, const RaycastResult& b);
};

}  // namespace engine
