#pragma once

#include <string>
#include <string_view>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "vesk/ui/DialogCloseDelegate.h"

namespace engine {
class Text;
}

namespace vesk {

// The start-up dialog ("UpdateDialog" of the start-up bundle): its "ButtonOK"
// and "ButtonCancel" close the current dialog with OK or CANCEL, their
// "Text" children carry the words of the device language, and "Text" holds
// the message. Main thread only.
class UpdateDialogController : public engine::Behaviour {
 public:
  static constexpr const char* kClassName = "UpdateDialogController";
  static constexpr std::string_view kBundle = "bootstrap/bootstrap.zpk";
  static constexpr std::string_view kTemplate = "UpdateDialog";

  // Instantiates the dialog, adds the controller when the copy has none,
  // sets the message and shows it modal; false when the template is missing
  // (logged).
  static bool ShowStartupDialog(std::string_view msg, const UI::DialogCloseDelegate& closeCallback);

  // The button words by language: 6, 10 and 39; others empty.
  static std::string OkWord(int language);
  static std::string CancelWord(int language);

  void SetMessage(std::string_view msg);
  void OKHandler();
  void CancelHandler();

  engine::Text* mOKText() const;
  engine::Text* mCancelText() const;

 protected:
  void Start() override;

 private:
  engine::Text* WireButton(std::string_view path, void (UpdateDialogController::*handler)());

  engine::Ref<engine::Text> okText_;
  engine::Ref<engine::Text> cancelText_;
};

}  // namespace vesk
