/*
 * Shows the start-up dialog and turns its two buttons into dialog results. ShowStartupDialog
 * creates the object from its bundle, makes sure it has a controller, sets the message and hands
 * it to UI::Dialog with the caller's callback. Start then wires the buttons and sets their words,
 * and a click ends in UI::Dialog::Hide with OK or CANCEL.
 */
#include "vesk/startup/flow/UpdateDialogController.h"

#include <string>

#include "engine/core/Console.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "vesk/assets/AssetBundleManager.h"
#include "vesk/startup/flow/StartupBehaviours.h"
#include "vesk/ui/Dialog.h"
#include "vesk/ui/language/AbLanguageManager.h"

namespace vesk {
namespace {

engine::SceneObject* Child(const engine::Behaviour& behaviour, std::string_view path) {
  return behaviour.GetSceneObject()->FindChild(path);
}

}  // namespace

bool UpdateDialogController::ShowStartupDialog(std::string_view msg,
                                               const UI::DialogCloseDelegate& closeCallback) {
  // The class names must be registered before the template is instantiated, as it may carry this
  // controller by name.
  StartupBehaviours::Register();
  engine::SceneObject* dialog = AssetBundleManager::InstantiateSceneObject(kBundle, kTemplate);
  if (dialog == nullptr) {
    engine::Console::Error("cannot instantiate " + std::string(kTemplate) + " from " +
                           std::string(kBundle));
    return false;
  }
  auto* controller = dialog->GetComponent<UpdateDialogController>();
  if (controller == nullptr) controller = dialog->AddComponent<UpdateDialogController>();
  // SetMessage finds its label itself, so it does not depend on Start having run.
  controller->SetMessage(msg);
  UI::Dialog::Show(dialog, true, closeCallback);
  return true;
}

std::string UpdateDialogController::OkWord(int language) {
  switch (language) {
    case AbLanguageManager::Chinese:
      return "確定";
    case AbLanguageManager::English:
    case AbLanguageManager::Vietnamese:
      return "OK";
    default:
      return {};
  }
}

std::string UpdateDialogController::CancelWord(int language) {
  switch (language) {
    case AbLanguageManager::Chinese:
      return "取消";
    case AbLanguageManager::English:
      return "Cancel";
    case AbLanguageManager::Vietnamese:
      return "Hủy";
    default:
      return {};
  }
}

void UpdateDialogController::Start() {
  okText_ = WireButton("ButtonOK", &UpdateDialogController::OKHandler);
  cancelText_ = WireButton("ButtonCancel", &UpdateDialogController::CancelHandler);
  const int language = AbLanguageManager::LocalLanguage();
  if (okText_) okText_->SetText(OkWord(language));
  if (cancelText_) cancelText_->SetText(CancelWord(language));
}

// Connects one button to a handler and returns its caption for Start to fill. Each part may be
// absent: without the object the result is null, and without a Button the caption is still
// returned.
engine::Text* UpdateDialogController::WireButton(std::string_view path,
                                                 void (UpdateDialogController::*handler)()) {
  engine::SceneObject* object = Child(*this, path);
  if (object == nullptr) return nullptr;
  if (auto* button = object->GetComponent<engine::Button>()) {
    // The listener holds a Ref and tests it on each click, so a click that comes after the
    // controller is gone does nothing.
    engine::Ref<UpdateDialogController> self(this);
    button->OnClick().AddListener([self, handler] {
      if (self) (self.Get()->*handler)();
    });
  }
  engine::SceneObject* text = object->FindChild("Text");
  return text != nullptr ? text->GetComponent<engine::Text>() : nullptr;
}

void UpdateDialogController::SetMessage(std::string_view msg) {
  engine::SceneObject* text = Child(*this, "Text");
  // A template without the label shows no message, but the dialog still opens.
  auto* label = text != nullptr ? text->GetComponent<engine::Text>() : nullptr;
  if (label != nullptr) label->SetText(std::string(msg));
}

engine::Text* UpdateDialogController::mOKText() const { return okText_.Get(); }
engine::Text* UpdateDialogController::mCancelText() const { return cancelText_.Get(); }

// Hide is given only the result and no dialog, so this closes whichever dialog is current.
void UpdateDialogController::OKHandler() { UI::Dialog::Hide(UI::DialogState::OK); }

void UpdateDialogController::CancelHandler() { UI::Dialog::Hide(UI::DialogState::CANCEL); }

}  // namespace vesk
