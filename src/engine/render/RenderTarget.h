#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/Color32.h"
#include "engine/render/IntRect.h"

namespace engine {

// An image drawn into: 8-bit RGBA colours and a depth value per pixel. Pixel
// (0, 0) is the lower-left corner and rows run upwards, like screen points.
class RenderTarget {
 public:
  // The largest side a target may have.
  static constexpr int kMaxSize = 8192;

  RenderTarget() = default;
  // Opaque black, depth cleared. Throws std::invalid_argument for a side
  // below 1 or above kMaxSize.
  RenderTarget(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  IntRect Area() const { return {0, 0, width_, height_}; }
  // Keeps nothing; a new size starts opaque black.
  void Resize(int width, int height);

  std::uint8_t* Colors() { return colors_.data(); }
  const std::uint8_t* Colors() const { return colors_.data(); }
  float* Depths() { return depths_.data(); }
  // Throws std::out_of_range outside the image.
  Color32 GetPixel(int x, int y) const;

  // Within the part of `area` inside the image.
  void Clear(Color32 color, IntRect area);
  // Depth back to the far plane; no depth then counts as written.
  void ClearDepth(IntRect area);
  // Whether anything wrote depth since the last full ClearDepth, so blended
  // drawing can skip the depth test when nothing could hide it.
  bool DepthWritten() const { return depthWritten_; }
  void MarkDepthWritten() { depthWritten_ = true; }

  std::vector<std::uint8_t> EncodeToPNG() const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> colors_;
  std::vector<float> depths_;
  bool depthWritten_ = false;
};

}  // namespace engine
