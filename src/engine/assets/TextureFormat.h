#pragma once

#include <string>

namespace engine {

// How a texture stores its texels; the numbers are the ones scripts pass.
// Every format is held as 8-bit RGBA in memory, with each written colour
// reduced to what the format keeps (RGB565 keeps 5, 6 and 5 bits and no alpha,
// Alpha8 only the alpha, read back as white).
enum class TextureFormat {
  Alpha8 = 1,
  ARGB4444 = 2,
  RGB24 = 3,
  RGBA32 = 4,
  ARGB32 = 5,
  RGB565 = 7,
  RGBA4444 = 13,
  BGRA32 = 14,
  R8 = 63,
};

inline bool IsSupportedTextureFormat(TextureFormat format) {
  switch (format) {
    case TextureFormat::Alpha8:
    case TextureFormat::ARGB4444:
    case TextureFormat::RGB24:
    case TextureFormat::RGBA32:
    case TextureFormat::ARGB32:
    case TextureFormat::RGB565:
    case TextureFormat::RGBA4444:
    case TextureFormat::BGRA32:
    case TextureFormat::R8:
      return true;
  }
  return false;
}

inline std::string TextureFormatText(TextureFormat format) {
  return std::to_string(static_cast<int>(format));
}

}  // namespace engine
