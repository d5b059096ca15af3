#pragma once

namespace engine {

// How a texture is sampled between texel centres. Textures have no mipmaps,
// so Trilinear samples as Bilinear.
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };

}  // namespace engine
