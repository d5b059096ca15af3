/*
 * Turns pointer events, the interactable flag and canvas groups into one state and shows it on a
 * target graphic as a tint or a swapped sprite. Evaluate works out the state; Show records it in
 * shown_ and passes it to Tint or SwapSprite. Tint sets up a fade that Update carries on through
 * AdvanceFade. The setters that change target or transition first put the old look back, white
 * tint and own sprite, before showing the state again.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace engine {
namespace {

// Capped from above only, alpha included: 0.8 times 1.5 gives 1, not 1.2.
Color Multiply(Color color, float factor) {
  return {std::min(color.r * factor, 1.0f), std::min(color.g * factor, 1.0f),
          std::min(color.b * factor, 1.0f), std::min(color.a * factor, 1.0f)};
}

Color Mix(Color from, Color to, float t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

}  // namespace

// Pointer flags, shown state and fade start afresh in the copy. ownSprite_ has to come along: the
// target may be showing a swapped sprite, and Awake does not read the sprite again when a target
// is already set.
Selectable::Selectable(const Selectable& other)
    : Behaviour(other),
      interactable_(other.interactable_),
      transition_(other.transition_),
      colors_(other.colors_),
      spriteState_(other.spriteState_),
      target_(other.target_),
      ownSprite_(other.ownSprite_) {}

void Selectable::SetInteractable(bool interactable) {
  interactable_ = interactable;
  if (IsActiveAndEnabled()) Show(Evaluate(), false);
}

bool Selectable::IsInteractable() const {
  return interactable_ && CanvasGroup::GroupInteractable(*GetTransform());
}

void Selectable::SetTransition(Transition transition) {
  if (Graphic* graphic = target_.Get()) graphic->SetTintColor({1, 1, 1, 1});
  // Must run before transition_ changes, since SwapSprite does nothing unless the current
  // transition is SpriteSwap.
  SwapSprite(SelectionState::Normal);
  transition_ = transition;
  if (IsActiveAndEnabled()) Show(shown_, true);
}

void Selectable::SetColors(const ColorBlock& colors) {
  colors_ = colors;
  if (IsActiveAndEnabled()) Show(shown_, true);
}

void Selectable::SetSpriteState(const SpriteState& state) {
  spriteState_ = state;
  if (IsActiveAndEnabled()) Show(shown_, true);
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
  if (Graphic* old = target_.Get()) old->SetTintColor({1, 1, 1, 1});
  // Puts the own sprite back before GetSprite reads it below. Otherwise setting the same image
  // again while highlighted would record the highlighted sprite as its own.
  SwapSprite(SelectionState::Normal);
  target_ = graphic;
  ownSprite_ = nullptr;
  if (auto* image = dynamic_cast<Image*>(graphic)) ownSprite_ = image->GetSprite();
  if (IsActiveAndEnabled()) Show(shown_, true);
}

void Selectable::OnCloned(const CloneMap& map) { target_ = map.Remap(target_); }

void Selectable::Awake() {
  if (!target_) SetTargetGraphic(GetSceneObject()->GetComponent<Graphic>());
}

void Selectable::OnEnable() { Show(Evaluate(), true); }

void Selectable::OnDisable() {
  // Cleared so that a control switched off while pressed does not come back pressed.
  pointerInside_ = false;
  pointerDown_ = false;
  if (Graphic* graphic = target_.Get()) graphic->SetTintColor({1, 1, 1, 1});
  SwapSprite(SelectionState::Normal);
  shown_ = SelectionState::Normal;
}

// A canvas group above can change at any time; the state follows each frame.
void Selectable::Update() {
  const SelectionState state = Evaluate();
  if (state != shown_) Show(state, false);
  // A fade begun in this frame gets its first time step in the next one, as this frame's delta is
  // time from before it began.
  if (fadeStartFrame_ != Time::FrameCount()) AdvanceFade(Time::UnscaledDeltaTime());
}

void Selectable::OnPointerEnter(PointerEventData& /*eventData*/) {
  pointerInside_ = true;
  Show(Evaluate(), false);
}

void Selectable::OnPointerExit(PointerEventData& /*eventData*/) {
  pointerInside_ = false;
  Show(Evaluate(), false);
}

void Selectable::OnPointerDown(PointerEventData& /*eventData*/) {
  pointerDown_ = true;
  Show(Evaluate(), false);
}

void Selectable::OnPointerUp(PointerEventData& /*eventData*/) {
  pointerDown_ = false;
  Show(Evaluate(), false);
}

Selectable::SelectionState Selectable::Evaluate() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  // Needs both flags: moving off a held control shows Normal, and moving back shows Pressed again.
  if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::Show(SelectionState state, bool instant) {
  // An instant call repeats even the current state; the setters rely on this to apply new colours
  // or sprites, and OnEnable to apply Normal.
  if (state == shown_ && !instant) return;
  shown_ = state;
  switch (transition_) {
    case Transition::ColorTint:
      Tint(state, instant);
      break;
    case Transition::SpriteSwap:
      SwapSprite(state);
      break;
    case Transition::None:
      break;
  }
}

void Selectable::Tint(SelectionState state, bool instant) {
  Graphic* graphic = target_.Get();
  if (graphic == nullptr) return;
  // Starting from the present tint lets a fade that is cut short turn round without a jump.
  fadeFrom_ = graphic->TintColor();
  fadeTo_ = Multiply(StateColor(state), colors_.colorMultiplier);
  fadeElapsed_ = 0;
  fadeDuration_ = instant ? 0 : colors_.fadeDuration;
  fadeStartFrame_ = Time::FrameCount();
  AdvanceFade(0);
}

void Selectable::AdvanceFade(double seconds) {
  Graphic* graphic = target_.Get();
  if (graphic == nullptr || transition_ != Transition::ColorTint) return;
  fadeElapsed_ += seconds;
  // With a duration of 0.1, 0.05 seconds elapsed give t = 0.5; later frames stay at 1. A zero
  // duration, as instant changes use, goes straight to 1 without dividing.
  const double t = fadeDuration_ <= 0 ? 1 : std::min(fadeElapsed_ / fadeDuration_, 1.0);
  graphic->SetTintColor(Mix(fadeFrom_, fadeTo_, static_cast<float>(t)));
}

void Selectable::SwapSprite(SelectionState state) {
  auto* image = dynamic_cast<Image*>(target_.Get());
  if (image == nullptr || transition_ != Transition::SpriteSwap) return;
  const Ref<Sprite>& swapped = StateSprite(state);
  image->SetSprite(swapped ? swapped : ownSprite_);
}

Color Selectable::StateColor(SelectionState state) const {
  switch (state) {
    case SelectionState::Highlighted:
      return colors_.highlightedColor;
    case SelectionState::Pressed:
      return colors_.pressedColor;
    case SelectionState::Disabled:
      return colors_.disabledColor;
    case SelectionState::Normal:
      break;
  }
  return colors_.normalColor;
}

const Ref<Sprite>& Selectable::StateSprite(SelectionState state) const {
  // Static because a reference to it is returned and has to outlive the call.
  static const Ref<Sprite> none;
  switch (state) {
    case SelectionState::Highlighted:
      return spriteState_.highlightedSprite;
    case SelectionState::Pressed:
      return spriteState_.pressedSprite;
    case SelectionState::Disabled:
      return spriteState_.disabledSprite;
    case SelectionState::Normal:
      break;
  }
  return none;
}

}  // namespace engine
