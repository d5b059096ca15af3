#pragma once

namespace engine {

// Something with sizes for layout: minimum, preferred and flexible (a share
// of the space left over), per axis. A negative value means "no opinion".
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  // Called children first, width before height, so a height may depend on
  // the width set in between.
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  virtual float MinWidth() const { return -1; }
  virtual float PreferredWidth() const { return -1; }
  virtual float FlexibleWidth() const { return -1; }
  virtual float MinHeight() const { return -1; }
  virtual float PreferredHeight() const { return -1; }
  virtual float FlexibleHeight() const { return -1; }
  // The element with the highest priority on an object has its say.
  virtual int LayoutPriority() const { return 0; }
};

}  // namespace engine
