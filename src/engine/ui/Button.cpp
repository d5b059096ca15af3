/*
 * Funnels pointer clicks and submits into one press, which an inactive or non-interactable button
 * swallows.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::OnPointerClick(PointerEventData& /*eventData*/) { Press(); }

void Button::OnSubmit(PointerEventData& /*eventData*/) { Press(); }

void Button::Press() {
  if (IsActiveAndEnabled() && IsInteractable()) onClick_.Invoke();
}

}  // namespace engine
