/*
 * Shows one dialog at a time, one alert at a time and a waiting indicator, and keeps their shared
 * state in the DialogQueue that Queue returns. Show makes a view the next dialog and hides the
 * current one; the close callback it passes runs ShowEx, which moves next to target and opens it.
 * With nothing open, Hide invokes that callback at once, so the first dialog takes the same path.
 * DialogHide and OnViewDestroyed free the target slot.
 */
#include "vesk/ui/Dialog.h"

#include <string>

#include "engine/core/Console.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "vesk/ui/ObjectPool.h"
#include "vesk/ui/UIAlertView.h"
#include "vesk/ui/UIDialogView.h"
#include "vesk/ui/UIManager.h"
#include "vesk/ui/UiBehaviours.h"

namespace vesk::UI {
namespace {

struct DialogQueue {
  engine::Ref<UIDialogView> targetDialog;  // mTargetDialog
  engine::Ref<UIDialogView> nextDialog;    // mNextDialog
  engine::Ref<UIAlertView> currentAlert;   // mCurrentAlert
  engine::Ref<engine::SceneObject> waiting;
};

DialogQueue& Queue() {
  // Allocated once and never deleted, so no destructor runs at exit and late calls still find the
  // queue.
  static DialogQueue* queue = new DialogQueue();
  return *queue;
}

void SetChildText(engine::SceneObject& root, std::string_view path, std::string_view text) {
  engine::SceneObject* child = root.FindChild(path);
  auto* graphic = child != nullptr ? child->GetComponent<engine::Text>() : nullptr;
  if (graphic != nullptr) graphic->SetText(std::string(text));
}

void SetChildActive(engine::SceneObject& root, std::string_view path, bool active) {
  if (engine::SceneObject* child = root.FindChild(path)) child->SetActive(active);
}

UIDialogView& ViewOf(engine::SceneObject& go) {
  UiBehaviours::Register();
  auto* view = go.GetComponent<UIDialogView>();
  // An object without a UIDialogView gets one, so a plain object can be shown as a dialog.
  return view != nullptr ? *view : *go.AddComponent<UIDialogView>();
}

}  // namespace

void Dialog::Show(engine::SceneObject* go) { Show(go, true, {}, {}); }

void Dialog::Show(engine::SceneObject* go, bool isModal, const DialogCloseDelegate& closeCallback,
                  const DialogShowedDelegate& showCallback) {
  if (go == nullptr || go->IsDestroyed()) return;
  UIDialogView& view = ViewOf(*go);
  view.hideCallback.Append(closeCallback);
  view.ShowedEvent.Append(showCallback);
  view.SetModal(isModal);
  DialogQueue& queue = Queue();
  if (queue.nextDialog && queue.nextDialog.Get() != &view) {
    UIDialogView* pending = queue.nextDialog.Get();
    // Only one dialog can wait, so a newer one replaces it. The slot is emptied before Remove, so
    // that OnViewDestroyed, should it run for this view, finds nothing left to clear.
    queue.nextDialog = nullptr;
    pending->Remove();
  }
  queue.nextDialog = &view;
  Hide(DialogState::OK, DialogCloseDelegate([](UIDialogView*, DialogState) { ShowEx(); }));
}

void Dialog::ShowEx() {
  DialogQueue& queue = Queue();
  // This is the case when OnViewDestroyed frees the target slot and no dialog waits.
  if (!queue.nextDialog) return;
  UIDialogView* view = queue.nextDialog.Get();
  queue.targetDialog = view;
  queue.nextDialog = nullptr;
  UIManager* manager = UIManager::Instance();
  if (manager != nullptr) {
    if (view->IsModal()) {
      manager->ShowModal(true);
    } else {
      manager->HideModal(true);
    }
    manager->AddDialog(view->GetSceneObject());
  } else {
    engine::Console::Error("Dialog: no UIManager in the scene; the dialog opens where it is");
  }
  view->HideEvent.Add(&Dialog::DialogHide);
  view->Show();
}

void Dialog::Hide(DialogState state, const DialogCloseDelegate& m) {
  UIDialogView* current = Queue().targetDialog.Get();
  if (current == nullptr) {
    m.Invoke(nullptr, state);
    return;
  }
  // Appended before Hide, so that m is among the callbacks of this very close.
  current->hideCallback.Append(m);
  current->Hide(state);
}

void Dialog::DialogHide(UIDialogView*, DialogState) {
  if (UIManager* manager = UIManager::Instance()) manager->HideModal(true);
  Queue().targetDialog = nullptr;
}

void Dialog::OnViewDestroyed(const UIDialogView& view) {
  DialogQueue& queue = Queue();
  if (queue.nextDialog.Get() == &view) queue.nextDialog = nullptr;
  if (queue.targetDialog.Get() != &view) return;
  // DialogHide has to come first: it clears targetDialog, and after ShowEx it would wipe the
  // dialog just opened.
  DialogHide(nullptr, view.State());
  ShowEx();
}

engine::SceneObject* Dialog::SpawnTemplate(const char* asset) {
  UiBehaviours::Register();
  engine::SceneObject* object = ObjectPool::Spawn(kBundle, asset);
  if (object == nullptr) {
    engine::Console::Error(std::string("Dialog: cannot spawn \"") + asset + "\" from \"" + kBundle +
                           "\"; nothing is shown");
  }
  return object;
}

void Dialog::ShowMessage(std::string_view message, const DialogCloseDelegate& closeCallback) {
  engine::SceneObject* box = SpawnTemplate(kMessageBox);
  if (box == nullptr) return;
  SetChildText(*box, "Text", message);
  Show(box, true, closeCallback, {});
}

void Dialog::ShowMessage(std::string_view message, const DialogCloseDelegate& closeCallback,
                         bool showCancel, bool showClose) {
  engine::SceneObject* box = SpawnTemplate(kMessageBox);
  if (box == nullptr) return;
  SetChildText(*box, "Text", message);
  SetChildActive(*box, "ButtonClose", showCancel);
  SetChildActive(*box, "btn/ButtonCancel", showClose);
  Show(box, true, closeCallback, {});
}

void Dialog::ShowWaiting(std::string_view message) {
  DialogQueue& queue = Queue();
  if (!queue.waiting) {
    engine::SceneObject* waiting = SpawnTemplate(kWaiting);
    if (waiting == nullptr) return;
    queue.waiting = waiting;
    if (UIManager* manager = UIManager::Instance()) manager->AddWaiting(waiting);
  }
  // Anchors from 0 to 1 with zero offsets stretch the indicator over its whole parent. This is
  // repeated when the indicator is already up and only its text changes.
  if (engine::RectTransform* rect = queue.waiting->GetRectTransform()) {
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetOffsetMin({0, 0});
    rect->SetOffsetMax({0, 0});
  }
  SetChildText(*queue.waiting, "Text", message);
}

void Dialog::CloseWaiting() {
  DialogQueue& queue = Queue();
  if (!queue.waiting) return;
  engine::SceneObject* waiting = queue.waiting.Get();
  queue.waiting = nullptr;
  ObjectPool::Recycle(waiting);
}

void Dialog::Alert(std::string_view message) {
  UIAlertView* current = Queue().currentAlert.Get();
  if (current == nullptr) {
    AlertEx(std::string(message));
    return;
  }
  // The message is copied into a string, because the text behind the string_view may be gone by
  // the time the callback runs.
  current->PlayStopAnim([text = std::string(message)] {
    Queue().currentAlert = nullptr;
    AlertEx(text);
  });
}

void Dialog::AlertEx(const std::string& message) {
  engine::SceneObject* alert = SpawnTemplate(kAlert);
  if (alert == nullptr) return;
  if (auto* text = alert->GetComponentInChildren<engine::Text>(true)) text->SetText(message);
  if (UIManager* manager = UIManager::Instance()) manager->AddAlert(alert);
  auto* view = alert->GetComponent<UIAlertView>();
  if (view == nullptr) view = alert->AddComponent<UIAlertView>();
  // Set before PlayAnim, because RemoveAlert clears it. Set afterwards, it would keep a finished
  // alert if the callback ran at once.
  Queue().currentAlert = view;
  view->PlayAnim(&Dialog::RemoveAlert);
}

void Dialog::RemoveAlert() { Queue().currentAlert = nullptr; }

// Looks at the open dialog alone, not at one waiting in nextDialog, an alert or the waiting
// indicator.
bool Dialog::isShow() { return static_cast<bool>(Queue().targetDialog); }

// Only forgets the two dialogs: it hides neither and runs no callback. The current alert and the
// waiting indicator stay as they are.
void Dialog::Reset() {
  Queue().targetDialog = nullptr;
  Queue().nextDialog = nullptr;
}

UIDialogView* Dialog::TargetDialog() { return Queue().targetDialog.Get(); }
UIDialogView* Dialog::NextDialog() { return Queue().nextDialog.Get(); }
UIAlertView* Dialog::CurrentAlert() { return Queue().currentAlert.Get(); }
engine::SceneObject* Dialog::Waiting() { return Queue().waiting.Get(); }

}  // namespace vesk::UI
