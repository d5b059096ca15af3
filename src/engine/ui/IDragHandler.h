#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

// Told when the pointer moves while dragging the object.
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
};

}  // namespace engine
