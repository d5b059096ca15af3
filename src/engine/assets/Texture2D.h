#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace engine {

// An RGBA image of 8 bits a channel. Pixel (0, 0) is the lower-left corner,
// as sprite rectangles count them.
class Texture2D final : public Object {
 public:
  // Throws std::invalid_argument for a size below 1 or pixels that do not
  // fill it (4 bytes a pixel, rows from the bottom up).
  Texture2D(std::string name, int width, int height, std::vector<std::uint8_t> rgba);
  // Nothing for bytes that are not a PNG image.
  static std::unique_ptr<Texture2D> FromPng(std::string name, std::span<const std::uint8_t> png);

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<std::uint8_t>& Pixels() const { return rgba_; }
  // Throws std::out_of_range outside the image.
  Color GetPixel(int x, int y) const;
  std::vector<std::uint8_t> EncodeToPNG() const;

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> rgba_;
};

}  // namespace engine
