#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

// Told when the object is selected and the user submits.
class ISubmitHandler {
 public:
  virtual ~ISubmitHandler() = default;
  virtual void OnSubmit(PointerEventData& eventData) = 0;
};

}  // namespace engine
