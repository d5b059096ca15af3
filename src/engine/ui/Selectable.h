#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/Ref.h"
#include "engine/ui/ColorBlock.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/SpriteState.h"

namespace engine {

class Sprite;

// A control that shows its state (normal, highlighted under the pointer,
// pressed, disabled) on a target graphic: by tinting it, faded over the
// colour block's duration of unscaled frame time, or by swapping the
// sprite of a target image. It is disabled when not interactable itself or
// under a canvas group that is not. Main thread only.
class Selectable : public Behaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
 public:
  enum class Transition { None, ColorTint, SpriteSwap };
  enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

  Selectable() = default;
  Selectable(const Selectable& other);

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable);
  // Its own flag and every canvas group above it.
  bool IsInteractable() const;
  Transition GetTransition() const { return transition_; }
  void SetTransition(Transition transition);
  const ColorBlock& Colors() const { return colors_; }
  void SetColors(const ColorBlock& colors);
  const SpriteState& GetSpriteState() const { return spriteState_; }
  void SetSpriteState(const SpriteState& state);
  // The graphic that shows the state; the one on this object unless set.
  Graphic* TargetGraphic() const { return target_.Get(); }
  void SetTargetGraphic(Graphic* graphic);
  SelectionState CurrentSelectionState() const { return shown_; }

  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnCloned(const CloneMap& map) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  SelectionState Evaluate() const;
  void Show(SelectionState state, bool instant);
  void Tint(SelectionState state, bool instant);
  void SwapSprite(SelectionState state);
  void AdvanceFade(double seconds);
  Color StateColor(SelectionState state) const;
  const Ref<Sprite>& StateSprite(SelectionState state) const;

  bool interactable_ = true;
  Transition transition_ = Transition::ColorTint;
  ColorBlock colors_;
  SpriteState spriteState_;
  Ref<Graphic> target_;
  Ref<Sprite> ownSprite_;  // the target image's sprite outside swaps
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  SelectionState shown_ = SelectionState::Normal;
  Color fadeFrom_{1, 1, 1, 1};
  Color fadeTo_{1, 1, 1, 1};
  double fadeElapsed_ = 0;
  double fadeDuration_ = 0;
  int fadeStartFrame_ = -1;
};

}  // namespace engine
