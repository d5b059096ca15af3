#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/RaycastResult.h"

namespace engine {

class Canvas;

// Finds the graphics of its canvas under a screen point: active raycast
// targets whose rectangle holds the point, inside their masks, not under a
// canvas group that lets hits through. Main thread only.
class GraphicRaycaster final : public Behaviour {
 public:
  GraphicRaycaster() = default;
  GraphicRaycaster(const GraphicRaycaster& other) : Behaviour(other) {}
  ~GraphicRaycaster() override;

  // Appends the hits, in no particular order.
  void Raycast(Vector2 screenPoint, std::vector<RaycastResult>& results) const;

  // Active and enabled raycasters.
  static const std::vector<GraphicRaycaster*>& Enabled();
  // Every raycaster's hits, nearest first.
  static void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
