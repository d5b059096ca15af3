#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/Color32.h"
#include "engine/assets/FilterMode.h"
#include "engine/assets/TextureFormat.h"
#include "engine/assets/TextureWrapMode.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace engine {

// An image of 8 bits a channel. Pixel (0, 0) is the lower-left corner, as
// sprite rectangles count them.
//
// Reads and writes work on the texture's own pixels; drawing samples the
// pixels as of the last Apply(), as a graphics card would hold them. Pixel
// writes reduce colours to what the format keeps.
class Texture2D final : public Object {
 public:
  // The largest side the rasteriser samples.
  static constexpr int kMaxSize = 8192;

  // Throws std::invalid_argument for a size below 1 or above kMaxSize or
  // pixels that do not fill it (4 bytes a pixel, rows from the bottom up).
  // The pixels count as applied.
  Texture2D(std::string name, int width, int height, std::vector<std::uint8_t> rgba);
  // A transparent black texture. Throws std::invalid_argument for a size
  // below 1 or above kMaxSize, or a format not supported.
  Texture2D(std::string name, int width, int height, TextureFormat format);
  // Nothing for bytes that are not a PNG image.
  static std::unique_ptr<Texture2D> FromPng(std::string name, std::span<const std::uint8_t> png);

  int Width() const { return width_; }
  int Height() const { return height_; }
  TextureFormat Format() const { return format_; }
  engine::FilterMode GetFilterMode() const { return filterMode_; }
  void SetFilterMode(engine::FilterMode mode) { filterMode_ = mode; }
  TextureWrapMode GetWrapMode() const { return wrapMode_; }
  void SetWrapMode(TextureWrapMode mode) { wrapMode_ = mode; }

  // Whether scripts and tools may read the pixels back (a texture kept only
  // for drawing is not); readable unless turned off.
  bool IsReadable() const { return readable_; }
  void SetReadable(bool readable) { readable_ = readable; }
  // RGBA bytes, rows from the bottom up.
  const std::vector<std::uint8_t>& Pixels() const { return rgba_; }
  // Throws std::out_of_range outside the image.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color color);
  // A block of width x height pixels at (x, y), row by row from the bottom.
  // Throws std::out_of_range when the block leaves the image and
  // std::invalid_argument when the colours do not fill it.
  std::vector<Color> GetPixels(int x, int y, int width, int height) const;
  std::vector<Color> GetPixels() const { return GetPixels(0, 0, width_, height_); }
  void SetPixels(int x, int y, int width, int height, std::span<const Color> colors);
  void SetPixels(std::span<const Color> colors) { SetPixels(0, 0, width_, height_, colors); }
  std::vector<Color32> GetPixels32(int x, int y, int width, int height) const;
  void SetPixels32(int x, int y, int width, int height, std::span<const Color32> colors);
  std::vector<std::uint8_t> EncodeToPNG() const;

  // Hands the changes since the last call to drawing.
  void Apply();
  bool HasUnappliedChanges() const { return dirty_.width > 0; }
  // How often Apply() handed changes over.
  int UploadCount() const { return uploadCount_; }
  // What drawing samples: RGBA bytes as of the last Apply(), rows bottom-up.
  const std::uint8_t* UploadedPixels() const { return uploaded_ ? uploaded_.get() : rgba_.data(); }

 private:
  struct Block {
    int x = 0, y = 0, width = 0, height = 0;
  };

  void CheckBlock(int x, int y, int width, int height) const;
  // Before a write: keeps what drawing sees and grows the unapplied block.
  void BeginWrite(Block block);
  // A copy of what drawing sees, for writes to go around.
  void KeepUploaded();
  void StorePixel(std::size_t at, Color32 color);

  int width_;
  int height_;
  TextureFormat format_ = TextureFormat::RGBA32;
  engine::FilterMode filterMode_ = engine::FilterMode::Bilinear;
  TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
  struct FreeBytes {
    void operator()(std::uint8_t* bytes) const { std::free(bytes); }
  };

  std::vector<std::uint8_t> rgba_;
  // None while drawing sees exactly rgba_.
  std::unique_ptr<std::uint8_t[], FreeBytes> uploaded_;
  // Nothing applied since a transparent black start: a copy of what drawing
  // sees needs no copying (the system hands out zeroed memory lazily).
  bool uploadedBlank_ = false;
  Block dirty_;
  int uploadCount_ = 0;
  bool readable_ = true;
};

}  // namespace engine
