#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/ui/ILayoutElement.h"

namespace engine {

// Sizes set by hand for the layout, over what the object's graphics measure
// (a negative value leaves a size to them); or, ignoring layout, keeps the
// object out of its parent's layout group altogether.
class LayoutElement final : public Behaviour, public ILayoutElement {
 public:
  bool IgnoreLayout() const { return ignoreLayout_; }
  void SetIgnoreLayout(bool ignore);
  void SetMinWidth(float width) { Set(minWidth_, width); }
  void SetMinHeight(float height) { Set(minHeight_, height); }
  void SetPreferredWidth(float width) { Set(preferredWidth_, width); }
  void SetPreferredHeight(float height) { Set(preferredHeight_, height); }
  void SetFlexibleWidth(float width) { Set(flexibleWidth_, width); }
  void SetFlexibleHeight(float height) { Set(flexibleHeight_, height); }
  void SetLayoutPriority(int priority);

  float MinWidth() const override { return minWidth_; }
  float PreferredWidth() const override { return preferredWidth_; }
  float FlexibleWidth() const override { return flexibleWidth_; }
  float MinHeight() const override { return minHeight_; }
  float PreferredHeight() const override { return preferredHeight_; }
  float FlexibleHeight() const override { return flexibleHeight_; }
  int LayoutPriority() const override { return layoutPriority_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Set(float& field, float value);
  void MarkParent();

  bool ignoreLayout_ = false;
  float minWidth_ = -1;
  float minHeight_ = -1;
  float preferredWidth_ = -1;
  float preferredHeight_ = -1;
  float flexibleWidth_ = -1;
  float flexibleHeight_ = -1;
  int layoutPriority_ = 1;
};

}  // namespace engine
