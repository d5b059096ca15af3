#include "engine/assets/Texture2D.h"

#include <algorithm>
#include <stdexcept>

#include "engine/assets/PngCodec.h"

namespace engine {
namespace {

// PNG rows run top-down, texture rows bottom-up: the same swap both ways.
std::vector<std::uint8_t> FlipRows(const std::vector<std::uint8_t>& rgba, int width, int height) {
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> flipped(rgba.size());
  for (int y = 0; y < height; ++y) {
    auto from = rgba.begin() + static_cast<std::ptrdiff_t>(row * y);
    std::copy(from, from + static_cast<std::ptrdiff_t>(row),
              flipped.begin() + static_cast<std::ptrdiff_t>(row * (height - 1 - y)));
  }
  return flipped;
}

}  // namespace

Texture2D::Texture2D(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
    : Object(std::move(name)), width_(width), height_(height), rgba_(std::move(rgba)) {
  if (width <= 0 || height <= 0 ||
      rgba_.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    throw std::invalid_argument("The pixels do not fill a " + std::to_string(width) + "x" +
                                std::to_string(height) + " texture");
  }
}

std::unique_ptr<Texture2D> Texture2D::FromPng(std::string name, std::span<const std::uint8_t> png) {
  auto image = PngCodec::Decode(png);
  if (!image) return nullptr;
  return std::make_unique<Texture2D>(std::move(name), image->width, image->height,
                                     FlipRows(image->rgba, image->width, image->height));
}

Color Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    throw std::out_of_range("Texture coordinates out of bounds");
  }
  const std::size_t at = (static_cast<std::size_t>(y) * width_ + x) * 4;
  return {rgba_[at] / 255.0f, rgba_[at + 1] / 255.0f, rgba_[at + 2] / 255.0f,
          rgba_[at + 3] / 255.0f};
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
  return PngCodec::Encode({width_, height_, FlipRows(rgba_, width_, height_)});
}

}  // namespace engine
