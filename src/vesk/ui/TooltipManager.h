#pragma once

#include <string>
#include <string_view>

#include "engine/assets/Sprite.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "vesk/ui/UITooltipView.h"

namespace vesk {

// Shows one tooltip at a time: the panel "uibase.zpk" / "ToolTip", spawned
// once below the manager's object and reused; it appears 0.3 s after a
// request. The UI manager puts the manager on its "Tooltip" root. Main
// thread only.
class TooltipManager : public engine::Behaviour {
 public:
  static constexpr const char* kClassName = "TooltipManager";
  static constexpr const char* kBundle = "uibase.zpk";
  static constexpr const char* kTemplate = "ToolTip";
  static constexpr float kDelay = 0.3f;

  TooltipManager() = default;
  // The panel stays with the original.
  TooltipManager(const TooltipManager& other) : Behaviour(other) {}

  static TooltipManager* Instance();
  // Do nothing without a manager in the scene.
  static void Show(std::string_view msg);
  static void Show(engine::Ref<engine::Sprite> sp, std::string_view msg);
  static void Hide();

  UITooltipView* CurrentTooltip() const { return currentTooltip_.Get(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void ShowTooltip(engine::Ref<engine::Sprite> s, std::string_view t);
  void HideTooltip();
  bool MakePanel();

  engine::Ref<UITooltipView> currentTooltip_;
};

}  // namespace vesk
