#pragma once

#include <string>
#include <string_view>

#include "vesk/ui/DialogCloseDelegate.h"
#include "vesk/ui/DialogShowedDelegate.h"
#include "vesk/ui/DialogState.h"

namespace engine {
class SceneObject;
}

namespace vesk {
class UIAlertView;
class UIDialogView;
}  // namespace vesk

namespace vesk::UI {

// The shared entry to pop-ups: dialogs (one shown at a time; a newer request
// waits until the current one has closed and replaces any request still
// waiting), alerts (one at a time; a newer one drives the old one off first)
// and the waiting indicator. Views come from the object pool, templates of
// "uibase.zpk", and sit under the UI manager's layer roots. A template that
// cannot be spawned is reported to the console and changes nothing. Main
// thread only.
class Dialog {
 public:
  static constexpr const char* kBundle = "uibase.zpk";
  static constexpr const char* kMessageBox = "messagebox";
  static constexpr const char* kWaiting = "waiting";
  static constexpr const char* kAlert = "alerttext";

  static void Show(engine::SceneObject* go);
  static void Show(engine::SceneObject* go, bool isModal, const DialogCloseDelegate& closeCallback,
                   const DialogShowedDelegate& showCallback = {});
  // Closes the current dialog with `state`; `m` is told once it has gone,
  // at once (with an empty view) when there is none.
  static void Hide(DialogState state = DialogState::OK, const DialogCloseDelegate& m = {});

  static void ShowMessage(std::string_view message, const DialogCloseDelegate& closeCallback = {});
  // showCancel switches the child "ButtonClose", showClose "btn/ButtonCancel".
  static void ShowMessage(std::string_view message, const DialogCloseDelegate& closeCallback,
                          bool showCancel, bool showClose);

  static void ShowWaiting(std::string_view message = {});
  static void CloseWaiting();

  static void Alert(std::string_view message);

  static bool isShow();
  // Forgets the current and the pending dialog without touching them.
  static void Reset();

  static UIDialogView* TargetDialog();
  static UIDialogView* NextDialog();
  static UIAlertView* CurrentAlert();
  static engine::SceneObject* Waiting();

  // A destroyed view is no longer shown or pending; the backdrop it raised
  // comes down and a dialog waiting for it opens.
  static void OnViewDestroyed(const UIDialogView& view);

 private:
  static void ShowEx();
  static void DialogHide(UIDialogView* dialog, DialogState state);
  static void AlertEx(const std::string& message);
  static void RemoveAlert();
  static engine::SceneObject* SpawnTemplate(const char* asset);
};

}  // namespace vesk::UI
