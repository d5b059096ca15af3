#pragma once

#include <memory>
#include <string>

#include "engine/assets/Texture2D.h"
#include "engine/core/Math.h"
#include "engine/core/Vector4.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace engine {

// A rectangle of a texture to draw: the sprites of an atlas share one
// texture. The rectangle is in texture pixels from the lower-left corner, the
// pivot a fraction of the rectangle.
class Sprite final : public Object {
 public:
  static constexpr float kDefaultPixelsPerUnit = 100;

  // Throws std::invalid_argument when the rectangle leaves the texture.
  static std::unique_ptr<Sprite> Create(std::string name, Ref<Texture2D> texture, Rect rect,
                                        Vector2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = kDefaultPixelsPerUnit);

  // Empty once the texture is destroyed.
  const Ref<Texture2D>& Texture() const { return texture_; }
  Rect TextureRect() const { return rect_; }
  Vector2 Pivot() const { return pivot_; }
  float PixelsPerUnit() const { return pixelsPerUnit_; }
  // The rectangle as fractions of the texture (empty once the texture is gone).
  Rect UvRect() const;
  // The size in world units.
  Vector2 Size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }
  // Texels kept unstretched at each side when drawn sliced: left, bottom,
  // right, top.
  Vector4 Border() const { return border_; }
  void SetBorder(Vector4 border) { border_ = border; }

 private:
  Sprite(std::string name, Ref<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit)
      : Object(std::move(name)),
        texture_(std::move(texture)),
        rect_(rect),
        pivot_(pivot),
        pixelsPerUnit_(pixelsPerUnit) {}

  Ref<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_;
  float pixelsPerUnit_;
  Vector4 border_;
};

}  // namespace engine
