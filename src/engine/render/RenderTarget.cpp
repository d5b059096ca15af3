/*
 * Keeps an RGBA byte image and a depth buffer of the same size, both with the bottom row first,
 * and encodes the image as PNG. Resize resets both buffers, while the clears touch only the part
 * of an area inside the image. A flag tells draws whether depth may differ from its cleared value.
 */
#include "engine/render/RenderTarget.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/assets/PngCodec.h"

namespace engine {

RenderTarget::RenderTarget(int width, int height) { Resize(width, height); }

void RenderTarget::Resize(int width, int height) {
  if (width < 1 || height < 1 || width > kMaxSize || height > kMaxSize) {
    throw std::invalid_argument("An image of " + std::to_string(width) + "x" +
                                std::to_string(height) + " pixels is outside 1x1 to " +
                                std::to_string(kMaxSize) + "x" + std::to_string(kMaxSize));
  }
  // Nothing changes before the size has passed the check, so a rejected call keeps the old image.
  width_ = width;
  height_ = height;
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  colors_.assign(pixels * 4, 0);
  // Every fourth byte is alpha, so the new image is opaque black.
  for (std::size_t at = 3; at < colors_.size(); at += 4) colors_[at] = 255;
  // 1 is the farthest depth the rasteriser produces, so any pixel passes the test against it.
  depths_.assign(pixels, 1.0f);
  depthWritten_ = false;
}

Color32 RenderTarget::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    throw std::out_of_range("Pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                            ") is outside the " + std::to_string(width_) + "x" +
                            std::to_string(height_) + " image");
  }
  const std::size_t at = (static_cast<std::size_t>(y) * width_ + x) * 4;
  return {colors_[at], colors_[at + 1], colors_[at + 2], colors_[at + 3]};
}

void RenderTarget::Clear(Color32 color, IntRect area) {
  const IntRect inside = area.Intersect(Area());
  if (inside.Empty()) return;
  const std::uint8_t pixel[4] = {color.r, color.g, color.b, color.a};
  for (int y = inside.y; y < inside.Top(); ++y) {
    std::uint8_t* row = &colors_[(static_cast<std::size_t>(y) * width_ + inside.x) * 4];
    for (int x = 0; x < inside.width; ++x) std::memcpy(row + x * 4, pixel, 4);
  }
}

void RenderTarget::ClearDepth(IntRect area) {
  const IntRect inside = area.Intersect(Area());
  if (inside.Empty()) return;
  for (int y = inside.y; y < inside.Top(); ++y) {
    float* row = &depths_[static_cast<std::size_t>(y) * width_ + inside.x];
    std::fill(row, row + inside.width, 1.0f);
  }
  // After a partial clear, pixels outside the area may still hold written depths, so the flag must
  // stay.
  if (inside == Area()) depthWritten_ = false;
}

std::vector<std::uint8_t> RenderTarget::EncodeToPNG() const {
  // PNG rows run from the top down.
  PngCodec::Image image{width_, height_, std::vector<std::uint8_t>(colors_.size())};
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  for (int y = 0; y < height_; ++y) {
    // Flips the rows: with a height of 3, row 0 goes to row 2.
    std::memcpy(&image.rgba[row * (height_ - 1 - y)], &colors_[row * y], row);
  }
  return PngCodec::Encode(image);
}

}  // namespace engine
