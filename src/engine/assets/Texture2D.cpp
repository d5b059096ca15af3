/*
 * Stores a texture as RGBA bytes and keeps what drawing sees apart from what is being edited.
 * Writes pass through BeginWrite, which preserves the drawn pixels in uploaded_ and grows one
 * dirty rectangle, and then store colours reduced to the texture's format. Apply brings the drawn
 * pixels up to date and clears the rectangle. Whatever the format, memory holds four bytes a
 * pixel, so the offset arithmetic is the same throughout. PNG import and export flip the rows on
 * the way through PngCodec.
 */
#include "engine/assets/Texture2D.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/assets/PngCodec.h"

namespace engine {
namespace {

// PNG rows run top-down, texture rows bottom-up: the same swap both ways.
std::vector<std::uint8_t> FlipRows(const std::vector<std::uint8_t>& rgba, int width, int height) {
  // With height 3, row 0 goes to row 2, row 1 stays and row 2 goes to row 0.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> flipped(rgba.size());
  for (int y = 0; y < height; ++y) {
    auto from = rgba.begin() + static_cast<std::ptrdiff_t>(row * y);
    std::copy(from, from + static_cast<std::ptrdiff_t>(row),
              flipped.begin() + static_cast<std::ptrdiff_t>(row * (height - 1 - y)));
  }
  return flipped;
}

void CheckSize(int width, int height) {
  if (width <= 0 || height <= 0 || width > Texture2D::kMaxSize || height > Texture2D::kMaxSize) {
    throw std::invalid_argument("A texture of " + std::to_string(width) + "x" +
                                std::to_string(height) + " texels is outside 1x1 to " +
                                std::to_string(Texture2D::kMaxSize) + "x" +
                                std::to_string(Texture2D::kMaxSize));
  }
}

// Widens before multiplying; callers check the sizes first, because a negative one would turn into
// a huge count.
std::size_t PixelCount(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

// Keeps the top `bits` of a channel, spread back over 0..255.
std::uint8_t Reduce(std::uint8_t value, int bits) {
  // Both divisions round to the nearest step. For 200 at 5 bits, levels is 31, step is (6200 +
  // 127) / 255 = 24, and the result is (6120 + 15) / 31 = 197. Reducing 197 again gives 197, and 0
  // and 255 stay as they are.
  const int levels = (1 << bits) - 1;
  const int step = (value * levels + 127) / 255;
  return static_cast<std::uint8_t>((step * 255 + levels / 2) / levels);
}

// Channels the format lacks get fixed values, so reading a pixel back shows what was kept: an R8
// pixel returns its red with green and blue 0 and alpha 255.
Color32 ReduceToFormat(Color32 c, TextureFormat format) {
  switch (format) {
    case TextureFormat::Alpha8:
      return {255, 255, 255, c.a};
    case TextureFormat::R8:
      return {c.r, 0, 0, 255};
    case TextureFormat::RGB24:
      return {c.r, c.g, c.b, 255};
    case TextureFormat::RGB565:
      return {Reduce(c.r, 5), Reduce(c.g, 6), Reduce(c.b, 5), 255};
    case TextureFormat::ARGB4444:
    case TextureFormat::RGBA4444:
      return {Reduce(c.r, 4), Reduce(c.g, 4), Reduce(c.b, 4), Reduce(c.a, 4)};
    case TextureFormat::RGBA32:
    case TextureFormat::ARGB32:
    case TextureFormat::BGRA32:
      return c;
  }
  return c;
}

}  // namespace

Texture2D::Texture2D(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
    : Object(std::move(name)), width_(width), height_(height), rgba_(std::move(rgba)) {
  // Must precede the pixel count, which is only meaningful for positive sides.
  CheckSize(width, height);
  if (rgba_.size() != PixelCount(width, height) * 4) {
    throw std::invalid_argument("The pixels do not fill a " + std::to_string(width) + "x" +
                                std::to_string(height) + " texture");
  }
}

Texture2D::Texture2D(std::string name, int width, int height, TextureFormat format)
    : Object(std::move(name)), width_(width), height_(height), format_(format) {
  CheckSize(width, height);
  if (!IsSupportedTextureFormat(format)) {
    throw std::invalid_argument("Texture format " + TextureFormatText(format) +
                                " is not supported");
  }
  rgba_.assign(PixelCount(width, height) * 4, 0);
  // Zero bytes already suit the formats with four channels. These four have fixed values for
  // missing channels, such as alpha 255 in RGB24, so each pixel is stored again. No BeginWrite is
  // needed, and the new texture has no unapplied changes.
  if (format_ == TextureFormat::Alpha8 || format_ == TextureFormat::R8 ||
      format_ == TextureFormat::RGB24 || format_ == TextureFormat::RGB565) {
    const Color32 blank = ReduceToFormat({}, format_);
    for (std::size_t at = 0; at < rgba_.size(); at += 4) StorePixel(at, blank);
  }
}

std::unique_ptr<Texture2D> Texture2D::FromPng(std::string name, std::span<const std::uint8_t> png) {
  auto image = PngCodec::Decode(png);
  // Only undecodable bytes give null; an image with a side above kMaxSize makes the constructor
  // throw.
  if (!image) return nullptr;
  return std::make_unique<Texture2D>(std::move(name), image->width, image->height,
                                     FlipRows(image->rgba, image->width, image->height));
}

Color Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    throw std::out_of_range("Texture coordinates out of bounds");
  }
  // Pixel (3, 2) of a texture 10 wide starts at (2 * 10 + 3) * 4 = 92.
  const std::size_t at = (static_cast<std::size_t>(y) * width_ + x) * 4;
  return Color32{rgba_[at], rgba_[at + 1], rgba_[at + 2], rgba_[at + 3]}.ToColor();
}

void Texture2D::SetPixel(int x, int y, Color color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    throw std::out_of_range("Texture coordinates out of bounds");
  }
  // Has to come before the store, since it may copy the pixels as they were for drawing.
  BeginWrite({x, y, 1, 1});
  StorePixel((static_cast<std::size_t>(y) * width_ + x) * 4, Color32::From(color));
}

std::vector<Color> Texture2D::GetPixels(int x, int y, int width, int height) const {
  std::vector<Color> colors;
  for (const Color32& color : GetPixels32(x, y, width, height)) colors.push_back(color.ToColor());
  return colors;
}

void Texture2D::SetPixels(int x, int y, int width, int height, std::span<const Color> colors) {
  // Checked before PixelCount, so negative sides do not reach the cast to an unsigned size.
  CheckBlock(x, y, width, height);
  if (colors.size() < PixelCount(width, height)) {
    throw std::invalid_argument("The colours do not fill the block");
  }
  std::vector<Color32> colors32(PixelCount(width, height));
  // Converts just as many colours as the block needs; extra ones are ignored.
  std::transform(colors.begin(), colors.begin() + static_cast<std::ptrdiff_t>(colors32.size()),
                 colors32.begin(), &Color32::From);
  SetPixels32(x, y, width, height, colors32);
}

std::vector<Color32> Texture2D::GetPixels32(int x, int y, int width, int height) const {
  CheckBlock(x, y, width, height);
  std::vector<Color32> colors(PixelCount(width, height));
  // Block rows lie width_ pixels apart in the texture but are packed in the result, so each is
  // copied by itself. The copy relies on Color32 being four bytes in the order r, g, b, a.
  for (int row = 0; row < height; ++row) {
    std::memcpy(&colors[static_cast<std::size_t>(row) * width],
                &rgba_[(static_cast<std::size_t>(y + row) * width_ + x) * 4],
                static_cast<std::size_t>(width) * 4);
  }
  return colors;
}

void Texture2D::SetPixels32(int x, int y, int width, int height, std::span<const Color32> colors) {
  CheckBlock(x, y, width, height);
  if (colors.size() < PixelCount(width, height)) {
    throw std::invalid_argument("The colours do not fill the block");
  }
  BeginWrite({x, y, width, height});
  // ReduceToFormat returns these formats' colours unchanged, so whole rows can be copied; the list
  // must match its cases.
  const bool exact = format_ == TextureFormat::RGBA32 || format_ == TextureFormat::ARGB32 ||
                     format_ == TextureFormat::BGRA32;
  for (int row = 0; row < height; ++row) {
    const std::size_t at = (static_cast<std::size_t>(y + row) * width_ + x) * 4;
    const Color32* from = &colors[static_cast<std::size_t>(row) * width];
    if (exact) {
      std::memcpy(&rgba_[at], from, static_cast<std::size_t>(width) * 4);
    } else {
      for (int column = 0; column < width; ++column) StorePixel(at + column * 4, from[column]);
    }
  }
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
  return PngCodec::Encode({width_, height_, FlipRows(rgba_, width_, height_)});
}

// Without unapplied changes this does nothing, and the upload count stays the same.
void Texture2D::Apply() {
  if (!HasUnappliedChanges()) return;
  ++uploadCount_;
  // When the whole texture changed, the separate copy is dropped and drawing reads rgba_ directly.
  if (dirty_.width == width_ && dirty_.height == height_) {
    uploaded_.clear();
    uploaded_.shrink_to_fit();
  } else {
    // Otherwise only the dirty rectangle is copied: 4x4 pixels take four runs of 16 bytes. The
    // copy is kept, so the next write need not duplicate the whole texture.
    for (int row = dirty_.y; row < dirty_.y + dirty_.height; ++row) {
      const std::size_t at = (static_cast<std::size_t>(row) * width_ + dirty_.x) * 4;
      std::memcpy(&uploaded_[at], &rgba_[at], static_cast<std::size_t>(dirty_.width) * 4);
    }
  }
  dirty_ = {};
}

void Texture2D::CheckBlock(int x, int y, int width, int height) const {
  // Comparing x with width_ - width avoids the overflow that x + width could cause. An empty block
  // passes, even at the far edge.
  if (x < 0 || y < 0 || width < 0 || height < 0 || x > width_ - width || y > height_ - height) {
    throw std::out_of_range("The block " + std::to_string(width) + "x" + std::to_string(height) +
                            " at (" + std::to_string(x) + ", " + std::to_string(y) +
                            ") leaves the " + std::to_string(width_) + "x" +
                            std::to_string(height_) + " texture");
  }
}

void Texture2D::BeginWrite(Block block) {
  // An empty block must not count, because it would stretch the rectangle towards its position
  // although nothing is written.
  if (block.width == 0 || block.height == 0) return;
  if (!HasUnappliedChanges()) {
    // A copy left by a partial Apply already equals rgba_ here, so a new one is made only when
    // there is none.
    if (uploaded_.empty()) uploaded_ = rgba_;
    dirty_ = block;
    return;
  }
  // Grows to the box around both blocks: {2, 2, 1, 1} and {5, 4, 2, 1} give {2, 2, 5, 3}. Pixels
  // inside that were not written are the same in both copies, so copying them changes nothing.
  const int left = std::min(dirty_.x, block.x);
  const int bottom = std::min(dirty_.y, block.y);
  const int right = std::max(dirty_.x + dirty_.width, block.x + block.width);
  const int top = std::max(dirty_.y + dirty_.height, block.y + block.height);
  dirty_ = {left, bottom, right - left, top - bottom};
}

// Neither checks the offset nor records the change; callers pass the offset of a pixel's first
// byte inside the texture and call BeginWrite beforehand when drawing must keep the old pixels.
void Texture2D::StorePixel(std::size_t at, Color32 color) {
  const Color32 stored = ReduceToFormat(color, format_);
  rgba_[at] = stored.r;
  rgba_[at + 1] = stored.g;
  rgba_[at + 2] = stored.b;
  rgba_[at + 3] = stored.a;
}

}  // namespace engine
