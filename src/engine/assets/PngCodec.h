#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine {

// RGBA images to and from PNG bytes. Rows run from the top of the image down,
// four bytes a pixel.
class PngCodec {
 public:
  struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
  };

  // Nothing for bytes that are not a PNG image.
  static std::optional<Image> Decode(std::span<const std::uint8_t> png);
  // Throws std::invalid_argument when the pixels do not fill the size.
  static std::vector<std::uint8_t> Encode(const Image& image);
};

}  // namespace engine
