#pragma once

#include "engine/assets/Texture2D.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A whole texture, or the part the uv rectangle picks, stretched over the
// rect transform.
class RawImage final : public Graphic {
 public:
  const Ref<Texture2D>& GetTexture() const { return texture_; }
  void SetTexture(Ref<Texture2D> texture) { texture_ = std::move(texture); }
  Rect UvRect() const { return uvRect_; }
  void SetUvRect(Rect uv);

  const Texture2D* MainTexture() const override { return texture_.Get(); }

 protected:
  void OnPopulateMesh(VertexHelper& helper) override;

 private:
  Ref<Texture2D> texture_;
  Rect uvRect_{0, 0, 1, 1};
};

}  // namespace engine
