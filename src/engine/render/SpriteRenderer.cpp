/*
 * Turns a sprite, a colour and two flip flags into a four-vertex mesh. The setters only mark the
 * quad stale and MeshToDraw rebuilds it when next asked, so several changes in a row cost one
 * rebuild. BuildQuad dereferences the sprite unchecked and relies on the test in MeshToDraw.
 */
#include "engine/render/SpriteRenderer.h"

namespace engine {

SpriteRenderer::SpriteRenderer() { SetSharedMaterial(DefaultMaterial()); }

// The quad is not copied: the copy starts stale and builds its own. Its materials come from the
// base copy, not from DefaultMaterial.
SpriteRenderer::SpriteRenderer(const SpriteRenderer& other)
    : Renderer(other),
      sprite_(other.sprite_),
      color_(other.color_),
      flipX_(other.flipX_),
      flipY_(other.flipY_) {}

const std::shared_ptr<Material>& SpriteRenderer::DefaultMaterial() {
  static auto* material =
      new std::shared_ptr<Material>(std::make_shared<Material>("Sprites/Default"));
  return *material;
}

void SpriteRenderer::SetSprite(Ref<Sprite> sprite) {
  sprite_ = std::move(sprite);
  quadStale_ = true;
}

void SpriteRenderer::SetColor(Color color) {
  color_ = color;
  quadStale_ = true;
}

void SpriteRenderer::SetFlipX(bool flip) {
  flipX_ = flip;
  quadStale_ = true;
}

void SpriteRenderer::SetFlipY(bool flip) {
  flipY_ = flip;
  quadStale_ = true;
}

const Mesh* SpriteRenderer::MeshToDraw() const {
  if (!sprite_ || !sprite_->Texture()) return nullptr;
  if (quadStale_ || !quad_) BuildQuad();
  return quad_.get();
}

const Texture2D* SpriteRenderer::MainTextureOverride() const {
  return sprite_ ? sprite_->Texture().Get() : nullptr;
}

void SpriteRenderer::BuildQuad() const {
  const Vector2 size = sprite_->Size();
  const Vector2 pivot = sprite_->Pivot();
  // Flipping mirrors the quad through the pivot.
  const float sx = flipX_ ? -1.0f : 1.0f;
  const float sy = flipY_ ? -1.0f : 1.0f;
  // For a width of 2 and pivot.x of 0.25, left is -0.5 and right 1.5; flipped they become 0.5 and
  // -1.5. Each corner keeps its texture coordinates, so the picture mirrors with it.
  const float left = -pivot.x * size.x * sx;
  const float right = (1 - pivot.x) * size.x * sx;
  const float bottom = -pivot.y * size.y * sy;
  const float top = (1 - pivot.y) * size.y * sy;
  const Rect uv = sprite_->UvRect();
  const float u0 = uv.x, u1 = uv.x + uv.width, v0 = uv.y, v1 = uv.y + uv.height;
  if (!quad_) quad_ = std::make_unique<Mesh>("Sprite");
  quad_->Clear();
  quad_->SetVertices({{left, bottom, 0}, {right, bottom, 0}, {left, top, 0}, {right, top, 0}});
  quad_->SetUv({{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}});
  quad_->SetColors({color_, color_, color_, color_});
  // Two triangles share the diagonal from vertex 0 to 3. Flipping one axis reverses their winding,
  // which "Sprites/Default" allows for by culling neither side.
  quad_->SetTriangles({0, 2, 3, 0, 3, 1});
  quadStale_ = false;
}

}  // namespace engine
