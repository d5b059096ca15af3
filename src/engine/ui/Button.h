#pragma once

#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/ISubmitHandler.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A selectable that calls its listeners when clicked or submitted while
// interactable.
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  Button() = default;
  // Listeners stay with the original.
  Button(const Button& other) : Selectable(other) {}

  UiEvent<>& OnClick() { return onClick_; }  // scripts: onClick

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(PointerEventData& eventData) override;

 private:
  void Press();

  UiEvent<> onClick_;
};

}  // namespace engine
