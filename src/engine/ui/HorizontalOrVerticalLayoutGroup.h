#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine {

// Children in a row or a column with spacing between them. Controlling a
// child's size on an axis sets it from the child's layout sizes: the
// minimum when space is short, between minimum and preferred as space
// allows, and the flexible share of what is left beyond. Forcing expansion
// counts every child as flexible; a child whose size is not controlled keeps
// it and gets its share as space around it.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float Spacing() const { return spacing_; }
  void SetSpacing(float spacing);
  bool ChildControlWidth() const { return childControl_[0]; }
  void SetChildControlWidth(bool control) { SetFlag(childControl_[0], control); }
  bool ChildControlHeight() const { return childControl_[1]; }
  void SetChildControlHeight(bool control) { SetFlag(childControl_[1], control); }
  bool ChildForceExpandWidth() const { return childForceExpand_[0]; }
  void SetChildForceExpandWidth(bool expand) { SetFlag(childForceExpand_[0], expand); }
  bool ChildForceExpandHeight() const { return childForceExpand_[1]; }
  void SetChildForceExpandHeight(bool expand) { SetFlag(childForceExpand_[1], expand); }

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

  void CalculateAlongAxis(int axis);
  void SetChildrenAlongAxis(int axis);

 private:
  struct ChildSizes {
    float min = 0;
    float preferred = 0;
    float flexible = 0;
  };
  ChildSizes SizesOf(const RectTransform& child, int axis) const;
  void SetFlag(bool& flag, bool value);
  void SetChildrenAcross(int axis);

  bool vertical_;
  float spacing_ = 0;
  bool childControl_[2] = {true, true};
  bool childForceExpand_[2] = {true, true};
};

}  // namespace engine
