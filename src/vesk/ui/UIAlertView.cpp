/*
 * Runs an alert through three timed phases and then hands its object back to the pool. PlayAnim
 * resets the timer and phase and sets isAnim_; Update then advances animTimer_ against
 * animTime_[animState_], where 0 fades in, 1 holds and 2 fades out. The end of phase 2 goes
 * through StopAnim to EffectEnd, which calls the callback and recycles the object.
 */
#include "vesk/ui/UIAlertView.h"

#include <cmath>
#include <utility>

#include "engine/scene/CloneMap.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "vesk/ui/ObjectPool.h"

namespace vesk {
namespace {

constexpr float kDegToRad = 0.017453292f;

float Lerp(float from, float to, float t) { return from + (to - from) * t; }

}  // namespace

UIAlertView::UIAlertView(const UIAlertView& other)
    : Behaviour(other), animTime_(other.animTime_), defAlpha_(other.defAlpha_) {}

void UIAlertView::Awake() {
  canvasGroup_ = GetComponentInChildren<engine::CanvasGroup>(true);
  textTransform_ = GetTransform()->Find("bg");
  if (textTransform_) bgScale_ = textTransform_->LocalScale();
  // Read before any fade has changed it, since phase 0 ends by restoring this alpha.
  if (canvasGroup_) defAlpha_ = canvasGroup_->Alpha();
}

void UIAlertView::OnCloned(const engine::CloneMap& map) {
  Behaviour::OnCloned(map);
  canvasGroup_ = map.Remap(canvasGroup_);
  textTransform_ = map.Remap(textTransform_);
}

void UIAlertView::PlayAnim(std::function<void()> callback) {
  callback_ = std::move(callback);
  SetAlpha(0);
  // Starts below the rest position: y = -1.4 * 5 = -7.
  SetBgPosition({0, -mStartScale * mStartPos, 0});
  animTimer_ = 0;
  animState_ = 0;
  isAnim_ = true;
}

void UIAlertView::PlayAnim(float showTime, std::function<void()> callback) {
  // The hold length stays set, so later plays without a time use it too.
  animTime_[1] = showTime;
  PlayAnim(std::move(callback));
}

void UIAlertView::PlayStopAnim(std::function<void()> callback) {
  if (!isAnim_) {
    if (callback) callback();
    return;
  }
  // The callback given to PlayAnim is dropped uncalled; EffectEnd calls this one instead.
  callback_ = std::move(callback);
  animTimer_ = 0;
  animState_ = 2;
}

void UIAlertView::StopAnim() {
  SetAlpha(0);
  isAnim_ = false;
  EffectEnd();
}

void UIAlertView::EffectEnd() {
  // Emptied before the call, so one callback cannot run twice.
  std::function<void()> callback = std::exchange(callback_, {});
  if (callback) callback();
  ObjectPool::Recycle(GetSceneObject());
}

// Eases out from 0 to 1 over a quarter sine: 0.05 s into a 0.1 s phase gives sin 45°, about 0.71.
// Update calls it only while the timer is below the length, so a zero length is not divided by.
float UIAlertView::PhaseProgress() const {
  return std::sin(90 * animTimer_ / animTime_[static_cast<std::size_t>(animState_)] * kDegToRad);
}

void UIAlertView::Update() {
  if (!isAnim_) return;
  animTimer_ += static_cast<float>(engine::Time::DeltaTime());
  const float length = animTime_[static_cast<std::size_t>(animState_)];
  switch (animState_) {
    case 0:
      if (animTimer_ < length) {
        Appear(PhaseProgress());
      } else {
        SetAlpha(defAlpha_);
        SetBgPosition({0, 0, 0});
        // Time beyond the phase is not carried over: ending at 0.12 s of 0.1 s still starts the
        // hold at 0.
        animTimer_ = 0;
        animState_ = 1;
      }
      break;
    case 1:
      if (animTimer_ > length) {
        animTimer_ = 0;
        animState_ = 2;
      }
      break;
    default:
      if (animTimer_ < length) {
        Disappear(PhaseProgress());
      } else {
        StopAnim();
      }
      break;
  }
}

void UIAlertView::Appear(float s) {
  SetAlpha(s);
  SetBgPosition({0, -Lerp(mStartScale, 0.99f, s) * mStartPos, 0});
}

void UIAlertView::Disappear(float s) {
  SetAlpha(1 - s);
  SetBgPosition({0, Lerp(1, mEndScale, s) * mStartPos, 0});
}

void UIAlertView::SetAlpha(float alpha) {
  if (canvasGroup_) canvasGroup_->SetAlpha(alpha);
}

void UIAlertView::SetBgPosition(engine::Vector3 position) {
  if (textTransform_) textTransform_->SetLocalPosition(position);
}

}  // namespace vesk
