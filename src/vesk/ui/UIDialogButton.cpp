/*
 * Passes a click on to the enclosing dialog view, looked up on each click, so a cloned button
 * closes the dialog it sits in.
 */
#include "vesk/ui/UIDialogButton.h"

#include "engine/scene/SceneObject.h"
#include "vesk/ui/UIDialogView.h"

namespace vesk {

void UIDialogButton::OnPointerClick(engine::PointerEventData&) {
  engine::SceneObject* object = GetSceneObject();
  if (object == nullptr || object->IsDestroyed() || object->IsBeingDestroyed()) return;
  auto* view = GetComponentInParent<UIDialogView>(true);
  if (view != nullptr && !view->IsBeingDestroyed()) view->Hide(state_);
}

}  // namespace vesk
