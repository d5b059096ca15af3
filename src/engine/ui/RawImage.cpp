/*
 * Draws one quad over the rect transform, with the uv rectangle's corners as texture coordinates;
 * a new uv rectangle marks the vertices dirty.
 */
#include "engine/ui/RawImage.h"

#include "engine/scene/RectTransform.h"

namespace engine {

void RawImage::SetUvRect(Rect uv) {
  uvRect_ = uv;
  SetVerticesDirty();
}

void RawImage::OnPopulateMesh(VertexHelper& helper) {
  const Rect r = GetRectTransform()->GetRect();
  helper.AddRect({r.x, r.y}, {r.x + r.width, r.y + r.height}, {uvRect_.x, uvRect_.y},
                 {uvRect_.x + uvRect_.width, uvRect_.y + uvRect_.height}, GetColor());
}

}  // namespace engine
