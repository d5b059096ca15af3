/*
 * Opens and closes a dialog by scaling it or sliding it sideways, and reports when each is done.
 * Show and Hide only set visibleType_ and reset the timer; Update then runs the step for the
 * chosen animation until it ends in Opened or Remove. Opened tells ShowedEvent, while Remove
 * recycles the object and then tells the two close lists. Both return visibleType_ to NONE, which
 * makes Update idle.
 */
#include "vesk/ui/UIDialogView.h"

#include <cmath>
#include <utility>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "vesk/ui/Dialog.h"
#include "vesk/ui/Ease.h"
#include "vesk/ui/ObjectPool.h"
#include "vesk/ui/UIManager.h"

namespace vesk {
namespace {

constexpr float kDegToRad = 0.017453292f;

float Lerp(float from, float to, float t) { return from + (to - from) * t; }

}  // namespace

// The callback lists are left empty, so closing a copy does not call the original's listeners.
UIDialogView::UIDialogView(const UIDialogView& other)
    : Behaviour(other),
      animType_(other.animType_),
      isModal_(other.isModal_),
      visibleAnimationTime_(other.visibleAnimationTime_),
      defaultScale_(other.defaultScale_),
      state_(other.state_) {}

void UIDialogView::Show() {
  // A repeated Show does not restart an opening in progress; a Show during closing turns it into
  // an opening.
  if (visibleType_ == VisibleType::SHOW) return;
  engine::Transform* transform = GetTransform();
  if (animType_ == ShowAnimType::scaleAnim) {
    defaultScale_ = {1, 1, 1};
    transform->SetLocalScale({0, 0, 0});
  } else if (animType_ == ShowAnimType::positionAnim) {
    transform->SetLocalScale({1, 1, 1});
    // The slide starts half a canvas to the right, at x = 960 for a canvas 1920 wide. Hide reuses
    // this length.
    showPosMoveLength_ = HalfCanvasWidth();
    transform->SetLocalPosition({showPosMoveLength_, 0, 0});
  }
  visibleAnimationTimer_ = 0;
  visibleType_ = VisibleType::SHOW;
}

void UIDialogView::Hide(UI::DialogState state) {
  // The first Hide decides the state; later ones are ignored until the closing is over.
  if (visibleType_ == VisibleType::HIDE) return;
  state_ = state;
  visibleAnimationTimer_ = 0;
  visibleType_ = VisibleType::HIDE;
}

void UIDialogView::Dispose() {
  HideEvent.Clear();
  hideCallback.Clear();
  ShowedEvent.Clear();
}

void UIDialogView::Update() {
  if (visibleType_ == VisibleType::NONE) return;
  const auto deltaTime = static_cast<float>(engine::Time::DeltaTime());
  switch (animType_) {
    case ShowAnimType::scaleAnim:
      ScaleStep(deltaTime);
      break;
    case ShowAnimType::positionAnim:
      SlideStep(deltaTime);
      break;
    case ShowAnimType::none:
      // Nothing to animate: without this a dialog of this kind would never
      // finish opening or closing.
      if (visibleType_ == VisibleType::SHOW) {
        Opened();
      } else {
        Remove();
      }
      break;
  }
}

void UIDialogView::ScaleStep(float deltaTime) {
  const bool opening = visibleType_ == VisibleType::SHOW;
  const float length = opening ? kScaleShowTime : kScaleHideTime;
  visibleAnimationTimer_ += deltaTime;
  engine::Transform* transform = GetTransform();
  if (visibleAnimationTimer_ < length) {
    const float r = visibleAnimationTimer_ / length;
    const float scale = opening ? Ease::Spring(std::sin(r)) : std::cos(r);
    transform->SetLocalScale({scale, scale, 1});
    return;
  }
  if (opening) {
    // The end scale is set outright, so the dialog rests exactly on it whatever the curve gave
    // last.
    transform->SetLocalScale(defaultScale_);
    Opened();
  } else {
    transform->SetLocalScale({0, 0, 0});
    Remove();
  }
}

void UIDialogView::SlideStep(float deltaTime) {
  const bool opening = visibleType_ == VisibleType::SHOW;
  const float length = visibleAnimationTime_;
  visibleAnimationTimer_ += deltaTime;
  engine::Transform* transform = GetTransform();
  if (visibleAnimationTimer_ < length) {
    // Eases out over a quarter sine: 0.25 s into 0.5 s gives about 0.71, so an opening from 960
    // stands at about 281.
    const float a = std::sin(90 * visibleAnimationTimer_ / length * kDegToRad);
    const float x = opening ? Lerp(showPosMoveLength_, 0, a) : Lerp(0, showPosMoveLength_, a);
    transform->SetLocalPosition({x, 0, 0});
    return;
  }
  if (opening) {
    transform->SetLocalPosition({0, 0, 0});
    Opened();
  } else {
    transform->SetLocalPosition({showPosMoveLength_, 0, 0});
    Remove();
  }
}

void UIDialogView::Opened() {
  visibleAnimationTimer_ = 0;
  // Cleared before the event, so a listener that calls Hide starts a closing that is not
  // overwritten here.
  visibleType_ = VisibleType::NONE;
  ShowedEvent.Invoke(this);
}

// The lists are taken before they are called, so a callback that opens this
// view again keeps what it attaches.
void UIDialogView::Remove() {
  visibleAnimationTimer_ = 0;
  visibleType_ = VisibleType::NONE;
  // The object is already parked when the callbacks run, so one of them may open it again from the
  // pool.
  ObjectPool::Recycle(GetSceneObject());
  const UI::DialogCloseDelegate hideEvent = std::exchange(HideEvent, {});
  const UI::DialogCloseDelegate callbacks = std::exchange(hideCallback, {});
  ShowedEvent.Clear();
  hideEvent.Invoke(this, state_);
  callbacks.Invoke(this, state_);
}

float UIDialogView::HalfCanvasWidth() const {
  UIManager* manager = UIManager::Instance();
  // Without a UI manager the slide length falls back to 0.5.
  const engine::Vector2 size = manager != nullptr ? manager->size() : engine::Vector2{1, 1};
  return size.x / 2;
}

void UIDialogView::OnDestroy() {
  // Clears the lists without calling them: destroying a view is not reported as a close.
  Dispose();
  UI::Dialog::OnViewDestroyed(*this);
}

}  // namespace vesk
