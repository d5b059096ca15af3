/*
 * Converts between PNG bytes and RGBA pixels in memory with the stb libraries, whose code the two
 * IMPLEMENTATION macros compile into this source. Decoding answers unreadable input with an empty
 * optional, while encoding throws.
 */
#include "engine/assets/PngCodec.h"

#include <climits>
#include <memory>
#include <stdexcept>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace engine {
namespace {

constexpr int kChannels = 4;

// stb passes encoded bytes here; context is the vector Encode handed over, and each call adds to
// its end.
void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::optional<PngCodec::Image> PngCodec::Decode(std::span<const std::uint8_t> png) {
  // stb takes the length as an int, so a larger size would not survive the cast below.
  if (png.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  int width = 0;
  int height = 0;
  int channels = 0;
  // Asking for kChannels makes stb deliver four bytes a pixel whatever the file holds; channels
  // receives the file's own count and is not used.
  std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
      stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width, &height, &channels,
                            kChannels),
      &stbi_image_free);
  if (!pixels) return std::nullopt;
  Image image{width, height, {}};
  image.rgba.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(width) * height * 4);
  return image;
}

std::vector<std::uint8_t> PngCodec::Encode(const Image& image) {
  // stb reads height rows of width * 4 bytes, so a 2x3 image must hold exactly 24 bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * kChannels) {
    throw std::invalid_argument("The pixels do not fill a " + std::to_string(image.width) + "x" +
                                std::to_string(image.height) + " image");
  }
  std::vector<std::uint8_t> png;
  if (stbi_write_png_to_func(Append, &png, image.width, image.height, kChannels, image.rgba.data(),
                             image.width * kChannels) == 0) {
    throw std::runtime_error("The image could not be encoded as PNG");
  }
  return png;
}

}  // namespace engine
