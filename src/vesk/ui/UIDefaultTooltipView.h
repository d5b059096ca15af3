#pragma once

#include <string>
#include <vector>

#include "engine/scene/RectTransform.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "vesk/ui/UITooltipView.h"

namespace vesk {

// The tooltip panel of the "ToolTip" template: a text and an optional
// picture. Shown after a delay with a 0.15 s fade and grow from 0.87 to 1;
// hidden by the reverse, from wherever a running animation had got to, and
// then deactivated. Scaled game time. Its parts are child paths set by the
// template ("rect", "text", "image"; an empty rect path is the panel).
class UIDefaultTooltipView : public UITooltipView {
 public:
  static constexpr const char* kClassName = "UIDefaultTooltipView";
  static constexpr float kAnimTime = 0.15f;
  static constexpr float kHiddenScale = 0.87f;

  UIDefaultTooltipView() = default;
  // Copies the part paths and settings; the state starts afresh.
  UIDefaultTooltipView(const UIDefaultTooltipView& other);

  void ShowTooltip(bool show, float wait = 0, engine::Ref<engine::Sprite> s = {},
                   const std::string& t = "") override;

  void SetPartPaths(std::string rect, std::string text, std::string image);

  bool Shown() const { return show_; }
  bool IsAnim() const { return isAnim_; }
  float AnimTimer() const { return animTimer_; }
  std::size_t PendingSteps() const { return appearAt_.size(); }
  float Alpha() const;
  float Scale() const;
  engine::Text* TooltipText() const { return tooltipText_.Get(); }
  engine::Image* TooltipImage() const { return tooltipImage_.Get(); }

 protected:
  void Awake() override;
  void Update() override;
  void OnCloned(const engine::CloneMap& map) override;

 private:
  void ResolveParts();
  void Appear();
  void Apply(float alpha, float scale);
  void Animate(float deltaTime);
  void RunDueSteps();

  std::string rectPath_;
  std::string textPath_;
  std::string imagePath_;
  engine::Ref<engine::RectTransform> rect_;  // m_rect
  engine::Ref<engine::Text> tooltipText_;
  engine::Ref<engine::Image> tooltipImage_;
  engine::Ref<engine::SceneObject> tooltipImageObj_;
  engine::Ref<engine::CanvasGroup> canvasGroup_;
  bool show_ = false;
  engine::Ref<engine::Sprite> cacheSprite_;
  std::string cacheText_;
  bool isAnim_ = false;
  float animTimer_ = 0;
  float startAlpha_ = 0;
  float endAlpha_ = 1;
  float startScale_ = kHiddenScale;
  float endScale_ = 1;
  std::vector<double> appearAt_;  // game times of the scheduled appearance steps
};

}  // namespace vesk
