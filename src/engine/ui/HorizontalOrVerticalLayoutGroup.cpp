/*
 * Measures and places children in a row or a column. Measuring sums the children's sizes along the
 * direction of the group and takes the largest across it; placing then uses those totals to share
 * out the real size. Both steps get a child's sizes from SizesOf, so they follow the same rules.
 * An axis must be measured before it is placed.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/scene/RectTransform.h"
#include "engine/ui/LayoutUtility.h"

namespace engine {
namespace {

float SizeOn(const RectTransform& rect, int axis) {
  return axis == 0 ? rect.GetRect().width : rect.GetRect().height;
}

float Mix(float from, float to, float t) { return from + (to - from) * t; }

}  // namespace

void HorizontalOrVerticalLayoutGroup::SetSpacing(float spacing) {
  spacing_ = spacing;
  MarkDirty();
}

void HorizontalOrVerticalLayoutGroup::SetFlag(bool& flag, bool value) {
  flag = value;
  MarkDirty();
}

HorizontalOrVerticalLayoutGroup::ChildSizes HorizontalOrVerticalLayoutGroup::SizesOf(
    const RectTransform& child, int axis) const {
  ChildSizes sizes;
  if (childControl_[axis]) {
    sizes.min = LayoutUtility::GetMinSize(child, axis);
    sizes.preferred = LayoutUtility::GetPreferredSize(child, axis);
    sizes.flexible = LayoutUtility::GetFlexibleSize(child, axis);
  } else {
    // Both sizes equal the current one, so the child's slot is not squeezed below its own size.
    sizes.min = sizes.preferred = SizeOn(child, axis);
  }
  if (childForceExpand_[axis]) sizes.flexible = std::max(sizes.flexible, 1.0f);
  return sizes;
}

void HorizontalOrVerticalLayoutGroup::CalculateAlongAxis(int axis) {
  const float padding =
      static_cast<float>(axis == 0 ? Padding().Horizontal() : Padding().Vertical());
  // True when the axis is not the group's own direction: axis 1 for a row, axis 0 for a column.
  const bool across = vertical_ != (axis == 1);
  float min = 0, preferred = 0, flexible = 0;
  for (const RectTransform* child : RectChildren()) {
    const ChildSizes sizes = SizesOf(*child, axis);
    if (across) {
      min = std::max(min, sizes.min);
      preferred = std::max(preferred, sizes.preferred);
      flexible = std::max(flexible, sizes.flexible);
    } else {
      min += sizes.min;
      preferred += sizes.preferred;
      flexible += sizes.flexible;
    }
  }
  // The test for children also keeps size() - 1 from wrapping round at zero.
  if (!across && !RectChildren().empty()) {
    const float gaps = spacing_ * static_cast<float>(RectChildren().size() - 1);
    min += gaps;
    preferred += gaps;
  }
  preferred = std::max(preferred, min);
  SetLayoutInputForAxis(min + padding, preferred + padding, flexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAcross(int axis) {
  const float padding =
      static_cast<float>(axis == 0 ? Padding().Horizontal() : Padding().Vertical());
  const float inner = SizeOn(OwnRect(), axis) - padding;
  for (RectTransform* child : RectChildren()) {
    const ChildSizes sizes = SizesOf(*child, axis);
    if (!childControl_[axis]) {
      PlaceChildAlongAxis(*child, axis, StartOffset(axis, sizes.preferred));
      continue;
    }
    // With 100 inside and a child of minimum 20 and preferred 60, a flexible child gets 100 and an
    // inflexible one 60. A minimum of 120 wins either way and overflows.
    const float size =
        std::max(sizes.min, sizes.flexible > 0 ? inner : std::min(inner, sizes.preferred));
    SetChildAlongAxis(*child, axis, StartOffset(axis, size), size);
  }
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis) {
  if (vertical_ != (axis == 1)) {
    SetChildrenAcross(axis);
    return;
  }
  const float size = SizeOn(OwnRect(), axis);
  const float totalMin = axis == 0 ? MinWidth() : MinHeight();
  const float totalPreferred = axis == 0 ? PreferredWidth() : PreferredHeight();
  const float totalFlexible = axis == 0 ? FlexibleWidth() : FlexibleHeight();
  float position = static_cast<float>(axis == 0 ? Padding().left : Padding().top);
  // With nothing to stretch, the block is aligned as a whole. StartOffset allows for the padding
  // itself, so it is taken out of the total here.
  if (totalFlexible == 0 && totalPreferred < size) {
    position =
        StartOffset(axis, totalPreferred - static_cast<float>(axis == 0 ? Padding().Horizontal()
                                                                        : Padding().Vertical()));
  }
  // Short of the preferred total, children sit between minimum and preferred.
  const float between =
      totalPreferred > totalMin
          ? std::clamp((size - totalMin) / (totalPreferred - totalMin), 0.0f, 1.0f)
          : 1.0f;
  // The size and the totals both include padding, so it cancels out. At size 300, with a preferred
  // total of 200 and a flexible total of 2, each unit gets 50.
  const float perFlexible =
      totalFlexible > 0 && size > totalPreferred ? (size - totalPreferred) / totalFlexible : 0;
  for (RectTransform* child : RectChildren()) {
    const ChildSizes sizes = SizesOf(*child, axis);
    // Halfway between the totals, a child of minimum 40 and preferred 80 gets 60. Below the
    // minimum total the mix is 0, and children overflow at their minimum.
    const float slot = Mix(sizes.min, sizes.preferred, between) + sizes.flexible * perFlexible;
    if (childControl_[axis]) {
      SetChildAlongAxis(*child, axis, position, slot);
    } else {
      const float own = SizeOn(*child, axis);
      // An own size of 40 in a slot of 100, centred, moves the child by 30.
      PlaceChildAlongAxis(*child, axis, position + (slot - own) * AlignmentOnAxis(axis));
    }
    position += slot + spacing_;
  }
}

}  // namespace engine
