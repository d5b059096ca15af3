// Fill rate of the rasteriser: a 1280x720 quad covering the whole image,
// textured (256x256, point sampled) and alpha-blended, drawn through the
// rasteriser, against a plain loop that writes the same pixels from the same
// texels with the same blend arithmetic (what a scalar rasteriser can reach
// at best). Both report pixels per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/render/Rasterizer.h"
#include "engine/render/RenderTarget.h"

namespace renderbench {

// Measures blended, textured pixel output in two ways that share one generated texture and one
// image size. FilledQuad describes the image as two triangles and leaves sampling and blending to
// the rasteriser, while PlainLoop works out the texel for each pixel itself and blends in place.
// Neither clears its target between iterations, so each frame blends over the one before.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kTextureSize = 256;

std::vector<std::uint8_t> Texture() {
  std::vector<std::uint8_t> texels(kTextureSize * kTextureSize * 4);
  for (int i = 0; i < kTextureSize * kTextureSize; ++i) {
    // Red is the column, green the row and blue 255 minus the column, given a width of 256: texel
    // 259 is column 3, row 1, so 3, 1, 252.
    texels[i * 4] = static_cast<std::uint8_t>(i);
    texels[i * 4 + 1] = static_cast<std::uint8_t>(i >> 8);
    texels[i * 4 + 2] = static_cast<std::uint8_t>(255 - (i & 255));
    texels[i * 4 + 3] = 128;  // half transparent: every pixel blends
  }
  return texels;
}

void FilledQuad(benchmark::State& state) {
  const std::vector<std::uint8_t> texels = Texture();
  engine::RenderTarget target(kWidth, kHeight);
  engine::RasterState raster;
  raster.viewport = {0, 0, kWidth, kHeight};
  raster.clip = {0, 0, kWidth, kHeight};
  raster.blend = engine::BlendMode::AlphaBlend;
  // Holds a pointer into texels, so the vector has to outlive the draws.
  raster.texture = {texels.data(), kTextureSize, kTextureSize, engine::FilterMode::Point,
                    engine::TextureWrapMode::Clamp};
  const engine::Color white{1, 1, 1, 1};
  // With w = 1, corners at -1 and 1 span the whole viewport.
  const std::vector<engine::RasterVertex> vertices = {{{-1, -1, 0, 1}, {0, 0}, white},
                                                      {{1, -1, 0, 1}, {1, 0}, white},
                                                      {{-1, 1, 0, 1}, {0, 1}, white},
                                                      {{1, 1, 0, 1}, {1, 1}, white}};
  // Both triangles share the diagonal from vertex 0 to 3 and wind the same way.
  const std::vector<std::uint32_t> indices = {0, 2, 3, 0, 3, 1};
  engine::Rasterizer rasterizer;
  for (auto _ : state) {
    rasterizer.DrawTriangles(target, raster, vertices, indices);
    benchmark::DoNotOptimize(target.Colors());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(FilledQuad)->Unit(benchmark::kMillisecond);

// Divides by 255 to the nearest integer without a division, for x up to 255 * 255. For 25700:
// 25828 >> 8 is 100, and (25828 + 100) >> 8 is 101, as 25700 / 255 is about 100.8.
inline std::uint32_t Div255(std::uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

void PlainLoop(benchmark::State& state) {
  const std::vector<std::uint8_t> texels = Texture();
  engine::RenderTarget target(kWidth, kHeight);
  const float stepU = static_cast<float>(kTextureSize) / kWidth;
  const float stepV = static_cast<float>(kTextureSize) / kHeight;
  for (auto _ : state) {
    std::uint8_t* out = target.Colors();
    for (int y = 0; y < kHeight; ++y) {
      // Samples at the pixel centre. The last row gives 719.5 * 0.3556, about 255.8, so ty stays
      // at most 255.
      const int ty = static_cast<int>((static_cast<float>(y) + 0.5f) * stepV);
      const std::uint8_t* row = texels.data() + static_cast<std::size_t>(ty) * kTextureSize * 4;
      // out moves on in the loop header, so the continue below still advances it.
      for (int x = 0; x < kWidth; ++x, out += 4) {
        // stepU is 0.2, so five pixels share a texel: x = 4 gives 0.9 and column 0, x = 5 gives
        // 1.1 and column 1.
        const int tx = static_cast<int>((static_cast<float>(x) + 0.5f) * stepU);
        const std::uint8_t* texel = row + tx * 4;
        const std::uint32_t a = texel[3];
        if (a == 0) continue;
        const std::uint32_t keep = 255 - a;
        // a and keep add up to 255, so the sum stays within Div255's range.
        out[0] = static_cast<std::uint8_t>(Div255(texel[0] * a + out[0] * keep));
        out[1] = static_cast<std::uint8_t>(Div255(texel[1] * a + out[1] * keep));
        out[2] = static_cast<std::uint8_t>(Div255(texel[2] * a + out[2] * keep));
        out[3] = static_cast<std::uint8_t>(a + Div255(out[3] * keep));
      }
    }
    benchmark::DoNotOptimize(target.Colors());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(PlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace renderbench

BENCHMARK_MAIN();
