#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/RasterState.h"
#include "engine/render/RasterVertex.h"
#include "engine/render/RenderTarget.h"

namespace engine {

// Draws triangles into a render target. Triangles are clipped to the view
// volume, so nothing outside the target or the state's clip rectangle is
// ever written. Pixels are covered when their centre lies inside, with the
// top-left rule on edges, so triangles sharing an edge cover each pixel once.
// Texture coordinates and colours are interpolated perspective-correct.
class Rasterizer {
 public:
  // Every three indices make a triangle; indices past the vertices and
  // vertices that are not finite leave their triangles out.
  void DrawTriangles(RenderTarget& target, const RasterState& state,
                     std::span<const RasterVertex> vertices,
                     std::span<const std::uint32_t> indices);

 private:
  // Which side of the view volume each vertex lies outside of; kept between
  // draws to save allocations.
  std::vector<std::uint8_t> outcodes_;
};

}  // namespace engine
