#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"

namespace vesk {

// The behaviour of a short self-dismissing message: it fades in rising
// (0.1 s), holds (0.8 s), fades out rising further (0.2 s), then tells its
// callback and goes back to the object pool. Scaled game time.
class UIAlertView : public engine::Behaviour {
 public:
  static constexpr const char* kClassName = "UIAlertView";
  static constexpr float mStartScale = 1.4f;
  static constexpr float mEndScale = 2;
  static constexpr float mStartPos = 5;

  UIAlertView() = default;
  // Copies the phase lengths; the parts it moves are found again.
  UIAlertView(const UIAlertView& other);

  void PlayAnim(std::function<void()> callback);
  void PlayAnim(float showTime, std::function<void()> callback);
  // Drives a running alert off now with `callback` in place of its own, or
  // calls `callback` at once when none runs.
  void PlayStopAnim(std::function<void()> callback);
  void StopAnim();
  virtual void EffectEnd();

  bool IsAnim() const { return isAnim_; }
  std::int32_t AnimState() const { return animState_; }
  float AnimTime(int phase) const { return animTime_.at(static_cast<std::size_t>(phase)); }
  float DefAlpha() const { return defAlpha_; }
  engine::CanvasGroup* Group() const { return canvasGroup_.Get(); }
  engine::Transform* Bg() const { return textTransform_.Get(); }

 protected:
  void Awake() override;
  void Update() override;
  void OnCloned(const engine::CloneMap& map) override;

 private:
  void SetAlpha(float alpha);
  void SetBgPosition(engine::Vector3 position);
  void Appear(float s);
  void Disappear(float s);
  float PhaseProgress() const;

  std::array<float, 3> animTime_{0.1f, 0.8f, 0.2f};  // mAnimTime
  std::int32_t animState_ = 0;
  float animTimer_ = 0;
  bool isAnim_ = false;
  engine::Ref<engine::CanvasGroup> canvasGroup_;
  engine::Ref<engine::Transform> textTransform_;  // the child "bg"
  engine::Vector3 bgScale_{1, 1, 1};
  float defAlpha_ = 1;
  std::function<void()> callback_;  // mCallback
};

}  // namespace vesk
