#pragma once

namespace vesk {

// Makes the UI framework's behaviours known by class name (with the engine's
// UI types), so templates, scripts and GameUtil's helpers can add them:
// "UIManager", "TooltipManager", "UIDialogView", "UIDialogButton",
// "UIAlertView", "UITooltipView", "UIDefaultTooltipView", "EventListener",
// "DragEventListener", "DropEventListener", "UIButton". Repeating it does
// nothing. Main thread only.
class UiBehaviours {
 public:
  static void Register();
};

}  // namespace vesk
