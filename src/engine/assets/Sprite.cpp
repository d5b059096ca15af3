/*
 * Checks a sprite's rectangle and scale before constructing it, and converts the rectangle to
 * texture fractions on request.
 */
#include "engine/assets/Sprite.h"

#include <stdexcept>

namespace engine {

std::unique_ptr<Sprite> Sprite::Create(std::string name, Ref<Texture2D> texture, Rect rect,
                                       Vector2 pivot, float pixelsPerUnit) {
  if (!texture) throw std::invalid_argument("A sprite needs a texture");
  // The far edges may touch the border: x 96 with width 32 fits a texture 128 wide.
  if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 ||
      rect.x + rect.width > static_cast<float>(texture->Width()) ||
      rect.y + rect.height > static_cast<float>(texture->Height())) {
    throw std::invalid_argument("The sprite rectangle lies outside the texture '" +
                                texture->Name() + "'");
  }
  // The negated comparison also refuses NaN.
  if (!(pixelsPerUnit > 0)) throw std::invalid_argument("Pixels per unit must be above 0");
  return std::unique_ptr<Sprite>(
      new Sprite(std::move(name), std::move(texture), rect, pivot, pixelsPerUnit));
}

Rect Sprite::UvRect() const {
  if (!texture_) return {};
  const auto width = static_cast<float>(texture_->Width());
  const auto height = static_cast<float>(texture_->Height());
  // In a texture 128 wide, x 64 and width 32 become 0.5 and 0.25.
  return {rect_.x / width, rect_.y / height, rect_.width / width, rect_.height / height};
}

}  // namespace engine
