#pragma once

namespace vesk {

// Makes the UI framework's behaviours known by class name (with the engine's
// UI types), so templates and scripts can add them: "UIManager",
// "TooltipManager", "UIDialogView", "UIDialogButton", "UIAlertView",
// "UITooltipView", "UIDefaultTooltipView". Repeating it does nothing.
class UiBehaviours {
 public:
  static void Register();
};

}  // namespace vesk
