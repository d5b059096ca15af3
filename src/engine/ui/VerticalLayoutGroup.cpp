/*
 * Maps the layout passes onto the shared axis code, 0 for horizontal and 1 for vertical; the base
 * class' horizontal pass runs first.
 */
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalculateAlongAxis(0);
}

void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalculateAlongAxis(1); }

void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0); }

void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1); }

}  // namespace engine
