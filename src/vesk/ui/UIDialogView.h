#pragma once

#include <any>
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "vesk/ui/DialogCloseDelegate.h"
#include "vesk/ui/DialogShowedDelegate.h"
#include "vesk/ui/DialogState.h"

namespace vesk {

// The behaviour on a dialog's root object: its opening and closing
// animation over scaled game time, and the callbacks told when it has
// opened and when it has gone. A closed dialog goes back to the object pool.
class UIDialogView : public engine::Behaviour {
 public:
  static constexpr const char* kClassName = "UIDialogView";
  enum class VisibleType : std::int32_t { NONE = 0, SHOW = 1, HIDE = 2 };
  enum class ShowAnimType : std::int32_t { none = 0, scaleAnim = 1, positionAnim = 2 };
  static constexpr float kScaleShowTime = 0.3f;
  static constexpr float kScaleHideTime = 0.2f;

  UIDialogView() = default;
  // Copies the settings; callbacks, data and the running animation stay
  // with the original.
  UIDialogView(const UIDialogView& other);

  virtual void SetData(std::any value) { data_ = std::move(value); }
  virtual void Show();
  virtual void Hide(UI::DialogState state);
  const std::any& Data() const { return data_; }
  void Dispose();
  void PlayStateSE(UI::DialogState) {}
  // Back to the pool at once; then HideEvent and hideCallback are told.
  void Remove();

  ShowAnimType animType() const { return animType_; }
  void setAnimType(ShowAnimType type) { animType_ = type; }
  bool IsModal() const { return isModal_; }
  void SetModal(bool modal) { isModal_ = modal; }
  VisibleType visibleType() const { return visibleType_; }
  UI::DialogState State() const { return state_; }
  float visibleAnimationTime() const { return visibleAnimationTime_; }
  float showPosMoveLength() const { return showPosMoveLength_; }
  engine::Vector3 defaultScale() const { return defaultScale_; }

  UI::DialogCloseDelegate HideEvent;     // the dialog layer's own notification
  UI::DialogCloseDelegate hideCallback;  // the callers' close callbacks
  UI::DialogShowedDelegate ShowedEvent;

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void ScaleStep(float deltaTime);
  void SlideStep(float deltaTime);
  void Opened();
  float HalfCanvasWidth() const;

  ShowAnimType animType_ = ShowAnimType::scaleAnim;
  bool isModal_ = false;
  float visibleAnimationTime_ = 0.5f;
  float visibleAnimationTimer_ = 0;
  engine::Vector3 defaultScale_{1, 1, 1};
  VisibleType visibleType_ = VisibleType::NONE;
  float showPosMoveLength_ = 0;
  UI::DialogState state_ = UI::DialogState::OK;
  std::any data_;
};

}  // namespace vesk
