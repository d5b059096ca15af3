/*
 * Keeps a text with its layout settings and has a TextGenerator turn them into glyph quads or
 * measure them. Setters store a value and call Changed, which asks for both a new mesh and a new
 * layout, as the preferred size may differ too. Drawing and measuring both take their input from
 * Settings.
 */
#include "engine/ui/Text.h"

#include "engine/scene/RectTransform.h"
#include "engine/ui/Font.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine {

Text::Text(const Text& other)
    : Graphic(other), text_(other.text_), font_(other.font_), settings_(other.settings_) {}

void Text::Changed() {
  SetVerticesDirty();
  LayoutRebuilder::MarkLayoutForRebuild(GetRectTransform());
}

void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  Changed();
}

Font* Text::GetFont() const { return font_ ? font_ : Font::Default(); }

void Text::SetFont(Font* font) {
  font_ = font;
  Changed();
}

void Text::SetFontSize(int size) {
  settings_.fontSize = size > 0 ? size : 1;
  Changed();
}

void Text::SetLineSpacing(float spacing) {
  settings_.lineSpacing = spacing;
  Changed();
}

void Text::SetAlignment(TextAnchor anchor) {
  settings_.alignment = anchor;
  Changed();
}

void Text::SetHorizontalOverflow(HorizontalWrap wrap) {
  settings_.horizontalOverflow = wrap;
  Changed();
}

void Text::SetVerticalOverflow(VerticalWrap wrap) {
  settings_.verticalOverflow = wrap;
  Changed();
}

void Text::SetSupportRichText(bool rich) {
  settings_.richText = rich;
  Changed();
}

void Text::SetResizeTextForBestFit(bool bestFit) {
  settings_.bestFit = bestFit;
  Changed();
}

void Text::SetResizeTextMinSize(int size) {
  // Stored as given; the generator sorts out the limits when fitting: a minimum of 0 counts as 1,
  // and a maximum below the minimum counts as the minimum.
  settings_.minSize = size;
  Changed();
}

void Text::SetResizeTextMaxSize(int size) {
  settings_.maxSize = size;
  Changed();
}

TextGenerationSettings Text::Settings() const {
  // Font, colour and rect are filled in on this copy at each call; in settings_ they keep their
  // defaults.
  TextGenerationSettings settings = settings_;
  settings.font = GetFont();
  settings.color = GetColor();
  if (const RectTransform* rect = GetRectTransform()) settings.rect = rect->GetRect();
  return settings;
}

const Texture2D* Text::MainTexture() const {
  Font* font = GetFont();
  return font ? &font->Atlas() : nullptr;
}

float Text::PreferredWidth() const { return generator_.PreferredWidth(text_, Settings()); }

float Text::PreferredHeight() const { return generator_.PreferredHeight(text_, Settings()); }

void Text::OnPopulateMesh(VertexHelper& helper) {
  const TextGenerationSettings settings = Settings();
  usedSize_ = generator_.Populate(text_, settings, helper);
  // Read after Populate, which can itself change the version; an earlier reading would make a mesh
  // just built count as stale.
  atlasVersion_ = settings.font ? settings.font->AtlasVersion() : -1;
}

bool Text::GeometryStale() const {
  const Font* font = GetFont();
  return font != nullptr && font->AtlasVersion() != atlasVersion_;
}

}  // namespace engine
