#pragma once

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/TextGenerationSettings.h"
#include "engine/ui/TextGenerator.h"

namespace engine {

class Font;

// A text in a rect transform, drawn from its font's atlas (Font::Default()
// unless set). Without a font that has faces it draws nothing and measures 0.
// Its preferred width is the unwrapped text's, its preferred height the
// wrapped text's at the current width.
class Text final : public Graphic, public ILayoutElement {
 public:
  using HorizontalWrap = TextGenerationSettings::HorizontalWrap;
  using VerticalWrap = TextGenerationSettings::VerticalWrap;

  Text() = default;
  Text(const Text& other);

  const std::string& GetText() const { return text_; }
  void SetText(std::string text);
  // Empty means the default font; set a font without faces for none at all.
  Font* GetFont() const;
  void SetFont(Font* font);
  int FontSize() const { return settings_.fontSize; }
  void SetFontSize(int size);
  float LineSpacing() const { return settings_.lineSpacing; }
  void SetLineSpacing(float spacing);
  TextAnchor Alignment() const { return settings_.alignment; }
  void SetAlignment(TextAnchor anchor);
  HorizontalWrap HorizontalOverflow() const { return settings_.horizontalOverflow; }
  void SetHorizontalOverflow(HorizontalWrap wrap);
  VerticalWrap VerticalOverflow() const { return settings_.verticalOverflow; }
  void SetVerticalOverflow(VerticalWrap wrap);
  bool SupportRichText() const { return settings_.richText; }
  void SetSupportRichText(bool rich);
  bool ResizeTextForBestFit() const { return settings_.bestFit; }
  void SetResizeTextForBestFit(bool bestFit);
  int ResizeTextMinSize() const { return settings_.minSize; }
  void SetResizeTextMinSize(int size);
  int ResizeTextMaxSize() const { return settings_.maxSize; }
  void SetResizeTextMaxSize(int size);
  // The size the last layout used (the best fit's when on).
  int CachedFontSize() const { return usedSize_; }
  int LineCount() const { return generator_.LineCount(); }

  const Texture2D* MainTexture() const override;
  float PreferredWidth() const override;
  float PreferredHeight() const override;

 protected:
  void OnPopulateMesh(VertexHelper& helper) override;
  bool GeometryStale() const override;

 private:
  TextGenerationSettings Settings() const;
  void Changed();

  std::string text_;
  Font* font_ = nullptr;
  TextGenerationSettings settings_;
  mutable TextGenerator generator_;
  int usedSize_ = 0;
  int atlasVersion_ = -1;
};

}  // namespace engine
