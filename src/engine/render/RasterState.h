#pragma once

#include <cstdint>

#include "engine/assets/FilterMode.h"
#include "engine/assets/TextureWrapMode.h"
#include "engine/core/Math.h"
#include "engine/render/BlendMode.h"
#include "engine/render/ColorEffect.h"
#include "engine/render/CullMode.h"
#include "engine/render/IntRect.h"

namespace engine {

// The texture a draw samples: RGBA bytes, rows from the bottom up.
struct RasterTexture {
  const std::uint8_t* pixels = nullptr;  // none: every texel is opaque white
  int width = 0;
  int height = 0;
  FilterMode filter = FilterMode::Point;
  TextureWrapMode wrap = TextureWrapMode::Repeat;
};

// Everything a draw needs besides its triangles. Pixels get texel × vertex
// colour, then the effect, then the blend.
struct RasterState {
  // Where clip space lands on the target, in pixels.
  Rect viewport;
  // Only pixels inside this rectangle (and the target) are written.
  IntRect clip;
  BlendMode blend = BlendMode::Opaque;
  CullMode cull = CullMode::Off;
  bool depthTest = false;
  bool depthWrite = false;
  ColorEffect effect = ColorEffect::None;
  RasterTexture texture;
};

}  // namespace engine
