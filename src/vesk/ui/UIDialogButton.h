#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/ui/IPointerClickHandler.h"
#include "vesk/ui/DialogState.h"

namespace vesk {

// A button of a dialog template: a click closes the dialog it sits in with
// the button's state. Clicks on an object being destroyed, or outside any
// dialog, do nothing.
class UIDialogButton : public engine::Behaviour, public engine::IPointerClickHandler {
 public:
  static constexpr const char* kClassName = "UIDialogButton";

  UI::DialogState state() const { return state_; }
  void setState(UI::DialogState state) { state_ = state; }

  void OnPointerClick(engine::PointerEventData& eventData) override;

 private:
  UI::DialogState state_ = UI::DialogState::OK;
};

}  // namespace vesk
