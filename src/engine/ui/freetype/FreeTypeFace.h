#pragma once

#include <memory>
#include <string>

#include "engine/ui/GlyphSource.h"

namespace engine {

// A font file read through the FreeType library.
class FreeTypeFace final : public GlyphSource {
 public:
  // Nothing when the file is missing or no font.
  static std::unique_ptr<FreeTypeFace> Open(const std::string& path);
  ~FreeTypeFace() override;
  FreeTypeFace(const FreeTypeFace&) = delete;
  FreeTypeFace& operator=(const FreeTypeFace&) = delete;

  bool HasGlyph(char32_t codePoint) const override;
  bool Render(char32_t codePoint, int pixelSize, bool bold, GlyphBitmap& out) override;
  float LineHeight(int pixelSize) override;
  float Ascender(int pixelSize) override;

 private:
  struct State;
  explicit FreeTypeFace(std::unique_ptr<State> state);
  void UseSize(int pixelSize);

  std::unique_ptr<State> state_;
};

}  // namespace engine
