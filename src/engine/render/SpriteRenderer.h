#pragma once

#include <memory>

#include "engine/assets/Sprite.h"
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Ref.h"

namespace engine {

// Draws a sprite as a quad in its object's x-y plane: the sprite's size in
// world units (texels over pixels per unit), its pivot at the object's
// origin, tinted by the colour. Uses the shared "Sprites/Default" material
// until given another.
class SpriteRenderer final : public Renderer {
 public:
  SpriteRenderer();
  SpriteRenderer(const SpriteRenderer& other);

  const Ref<Sprite>& GetSprite() const { return sprite_; }
  void SetSprite(Ref<Sprite> sprite);
  Color GetColor() const { return color_; }
  void SetColor(Color color);
  bool FlipX() const { return flipX_; }
  void SetFlipX(bool flip);
  bool FlipY() const { return flipY_; }
  void SetFlipY(bool flip);

  const Mesh* MeshToDraw() const override;
  const Texture2D* MainTextureOverride() const override;

  // The material sprite renderers start with.
  static const std::shared_ptr<Material>& DefaultMaterial();

 private:
  void BuildQuad() const;

  Ref<Sprite> sprite_;
  Color color_{1, 1, 1, 1};
  bool flipX_ = false;
  bool flipY_ = false;
  // Rebuilt when the sprite or a setting changes.
  mutable std::unique_ptr<Mesh> quad_;
  mutable bool quadStale_ = true;
};

}  // namespace engine
