/*
 * Both calls do nothing here, so a derived panel overrides what it needs.
 */
#include "vesk/ui/UITooltipView.h"

namespace vesk {

void UITooltipView::ShowTooltip(bool, float, engine::Ref<engine::Sprite>, const std::string&) {}

void UITooltipView::Remove() {}

}  // namespace vesk
