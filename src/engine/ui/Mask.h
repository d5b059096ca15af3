#pragma once

#include "engine/scene/Behaviour.h"

namespace engine {

// Shows what lies below it only where the graphic beside it is (drawn
// coverage, like a stencil), and lets hits through only there. The graphic
// itself draws unless ShowMaskGraphic is off.
class Mask final : public Behaviour {
 public:
  bool ShowMaskGraphic() const { return showMaskGraphic_; }
  void SetShowMaskGraphic(bool show) { showMaskGraphic_ = show; }

 private:
  bool showMaskGraphic_ = true;
};

}  // namespace engine
