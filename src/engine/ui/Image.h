#pragma once

#include "engine/assets/Sprite.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"

namespace engine {

// A sprite in a rect transform: stretched (simple), with unstretched
// borders (sliced), repeated at its own size (tiled) or partly shown
// (filled, for bars and cool-downs). Without a sprite it is a plain
// rectangle of its colour. Its preferred size is the sprite's in texels.
class Image final : public Graphic, public ILayoutElement {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  // Fill origins by method: Horizontal Left 0, Right 1; Vertical Bottom 0,
  // Top 1; Radial90 BottomLeft 0, TopLeft 1, TopRight 2, BottomRight 3;
  // Radial180 and Radial360 Bottom 0, Left 1, Top 2, Right 3.

  const Ref<Sprite>& GetSprite() const { return sprite_; }
  void SetSprite(Ref<Sprite> sprite);
  Type GetType() const { return type_; }
  void SetType(Type type);
  FillMethod GetFillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod method);
  int FillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin);
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);  // kept in 0..1
  bool FillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool clockwise);
  bool PreserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool preserve);
  // Whether a sliced image draws its centre.
  bool FillCenter() const { return fillCenter_; }
  void SetFillCenter(bool fill);

  const Texture2D* MainTexture() const override;
  float PreferredWidth() const override;
  float PreferredHeight() const override;

 protected:
  void OnPopulateMesh(VertexHelper& helper) override;

 private:
  Rect DrawRect() const;
  Rect SpriteUv() const;
  void Simple(VertexHelper& helper) const;
  void Sliced(VertexHelper& helper) const;
  void Tiled(VertexHelper& helper) const;
  void Filled(VertexHelper& helper) const;
  void RadialFill(VertexHelper& helper, const Rect& rect) const;

  Ref<Sprite> sprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  int fillOrigin_ = 0;
  float fillAmount_ = 1;
  bool fillClockwise_ = true;
  bool preserveAspect_ = false;
  bool fillCenter_ = true;
};

}  // namespace engine
