/*
 * Fades and scales a tooltip panel in after a delay, and out again on request. ShowTooltip stores
 * the sprite and text and either schedules a game time in appearAt_ or starts the hide at once.
 * Update advances the running animation and then turns due times into Appear calls, which fill the
 * parts and start the fade-in. Both directions share animTimer_ and the start and end values that
 * Animate interpolates between.
 */
#include "vesk/ui/UIDefaultTooltipView.h"

#include <algorithm>
#include <utility>

#include "engine/scene/CloneMap.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vesk {
namespace {

float Lerp(float from, float to, float t) { return from + (to - from) * t; }

}  // namespace

// The part references still point into the original's objects here; OnCloned maps them to the
// copy's. The canvas group is left out because Awake looks it up.
UIDefaultTooltipView::UIDefaultTooltipView(const UIDefaultTooltipView& other)
    : UITooltipView(other),
      rectPath_(other.rectPath_),
      textPath_(other.textPath_),
      imagePath_(other.imagePath_),
      rect_(other.rect_),
      tooltipText_(other.tooltipText_),
      tooltipImage_(other.tooltipImage_),
      tooltipImageObj_(other.tooltipImageObj_) {}

void UIDefaultTooltipView::SetPartPaths(std::string rect, std::string text, std::string image) {
  rectPath_ = std::move(rect);
  textPath_ = std::move(text);
  imagePath_ = std::move(image);
}

void UIDefaultTooltipView::OnCloned(const engine::CloneMap& map) {
  UITooltipView::OnCloned(map);
  rect_ = map.Remap(rect_);
  tooltipText_ = map.Remap(tooltipText_);
  tooltipImage_ = map.Remap(tooltipImage_);
  tooltipImageObj_ = map.Remap(tooltipImageObj_);
}

// Fills in only the parts not yet set, so references remapped from a clone are kept. A path that
// finds nothing leaves its part empty, and the code using it skips it.
void UIDefaultTooltipView::ResolveParts() {
  const engine::Transform* self = GetTransform();
  auto below = [self](const std::string& path) -> engine::SceneObject* {
    if (path.empty()) return self->GetSceneObject();
    engine::Transform* found = self->Find(path);
    return found != nullptr ? found->GetSceneObject() : nullptr;
  };
  if (!rect_) {
    if (engine::SceneObject* object = below(rectPath_)) rect_ = object->GetRectTransform();
  }
  // Unlike the rect, an empty path here means there is no such part, not the panel itself.
  if (!tooltipText_ && !textPath_.empty()) {
    if (engine::SceneObject* object = below(textPath_)) {
      tooltipText_ = object->GetComponent<engine::Text>();
    }
  }
  if (!tooltipImage_ && !imagePath_.empty()) {
    if (engine::SceneObject* object = below(imagePath_)) {
      tooltipImage_ = object->GetComponent<engine::Image>();
      tooltipImageObj_ = object;
    }
  }
}

void UIDefaultTooltipView::Awake() {
  ResolveParts();
  canvasGroup_ = GetComponent<engine::CanvasGroup>();
  // The initial values are alpha 0 and scale 0.87, so the panel starts out hidden.
  Apply(startAlpha_, startScale_);
}

float UIDefaultTooltipView::Alpha() const { return canvasGroup_ ? canvasGroup_->Alpha() : 1; }

float UIDefaultTooltipView::Scale() const { return rect_ ? rect_->LocalScale().x : 1; }

void UIDefaultTooltipView::Apply(float alpha, float scale) {
  if (canvasGroup_) canvasGroup_->SetAlpha(alpha);
  if (rect_) rect_->SetLocalScale({scale, scale, scale});
}

void UIDefaultTooltipView::ShowTooltip(bool show, float wait, engine::Ref<engine::Sprite> s,
                                       const std::string& t) {
  show_ = show;
  cacheSprite_ = std::move(s);
  cacheText_ = t;
  if (show) {
    GetSceneObject()->SetActive(true);
    // Each request adds its own step, but all steps read the one cached sprite and text. Requests
    // at 10.0 and 10.2 with a 0.3 s wait fall due at 10.3 and 10.5, and both show the second text.
    appearAt_.push_back(engine::Time::GameTime() + wait);
    return;
  }
  // A hide also cancels appearances still waiting, so none comes up after it.
  appearAt_.clear();
  // A hide that interrupts an animation takes only as long as that one had run: 0.05 s in, the
  // timer starts at 0.10 and 0.05 s remain.
  animTimer_ = isAnim_ ? kAnimTime - animTimer_ : 0;
  startAlpha_ = Alpha();
  startScale_ = Scale();
  endAlpha_ = 0;
  endScale_ = kHiddenScale;
  isAnim_ = true;
}

void UIDefaultTooltipView::Appear() {
  if (tooltipImageObj_) tooltipImageObj_->SetActive(static_cast<bool>(cacheSprite_));
  if (cacheSprite_ && tooltipImage_) {
    tooltipImage_->SetSprite(cacheSprite_);
    if (engine::RectTransform* rect = tooltipImage_->GetRectTransform()) {
      rect->SetSizeDelta({tooltipImage_->PreferredWidth(), tooltipImage_->PreferredHeight()});
    }
  }
  if (!show_ && tooltipImage_) tooltipImage_->SetSprite({});
  if (tooltipText_) tooltipText_->SetText(cacheText_);
  // Starts from the hidden look even if the panel is already visible, so a new request plays the
  // whole appearance again.
  animTimer_ = 0;
  startAlpha_ = 0;
  endAlpha_ = 1;
  startScale_ = kHiddenScale;
  endScale_ = 1;
  Apply(startAlpha_, startScale_);
  isAnim_ = true;
}

// The animation first, then the steps that fell due: a step starts the
// animation of the next frame, as a delayed step would.
void UIDefaultTooltipView::Update() {
  if (isAnim_) Animate(static_cast<float>(engine::Time::DeltaTime()));
  RunDueSteps();
}

void UIDefaultTooltipView::Animate(float deltaTime) {
  animTimer_ += deltaTime;
  if (animTimer_ < kAnimTime) {
    const float r = animTimer_ / kAnimTime;
    Apply(Lerp(startAlpha_, endAlpha_, r), Lerp(startScale_, endScale_, r));
    return;
  }
  animTimer_ = kAnimTime;
  Apply(endAlpha_, endScale_);
  isAnim_ = false;
  // A show requested during the fade-out has set show_ again; the panel then stays active so that
  // its pending step can run.
  if (!show_) GetSceneObject()->SetActive(false);
}

void UIDefaultTooltipView::RunDueSteps() {
  // The tolerance keeps rounding in the game time from delaying a step by a frame.
  const double now = engine::Time::GameTime() + engine::Time::kTolerance;
  const auto due =
      std::count_if(appearAt_.begin(), appearAt_.end(), [now](double at) { return at <= now; });
  std::erase_if(appearAt_, [now](double at) { return at <= now; });
  for (std::ptrdiff_t i = 0; i < due; ++i) Appear();
}

}  // namespace vesk
