/*
 * Converts immediate drawing calls into vertices and triangles for the GUI pass, which also holds
 * the current depth and colour, so this class has no state of its own. Textures and button faces
 * become single quads, while text is laid out by the text generator and then flipped into screen
 * coordinates. The current colour is baked into the vertices at the time of the call, so changing
 * it later leaves earlier drawing as it was.
 */
#include "engine/ui/GUI.h"

#include <utility>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/render/GuiPass.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextGenerator.h"
#include "engine/ui/VertexHelper.h"

namespace engine {
namespace {

// The button's face under its text.
constexpr Color kButtonFace{0.25f, 0.25f, 0.25f, 0.85f};

// Alpha is multiplied too, so a button face of 0.85 under a tint alpha of 0.5 ends at 0.425.
Color Tinted(Color color, Color tint) {
  return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
}

void AddQuad(Texture2D* texture, Rect rect, Color color) {
  // Texture rows run bottom-up, GUI rows top-down.
  std::vector<GuiPass::Vertex> vertices{
      {{rect.x, rect.y}, {0, 1}, color},
      {{rect.x + rect.width, rect.y}, {1, 1}, color},
      {{rect.x + rect.width, rect.y + rect.height}, {1, 0}, color},
      {{rect.x, rect.y + rect.height}, {0, 0}, color},
  };
  GuiPass::AddTriangles(texture, std::move(vertices), {0, 1, 2, 0, 2, 3});
}

}  // namespace

int GUI::Depth() { return GuiPass::Depth(); }

void GUI::SetDepth(int depth) { GuiPass::SetDepth(depth); }

Color GUI::GetColor() { return GuiPass::CurrentColor(); }

void GUI::SetColor(Color color) { GuiPass::SetColor(color); }

void GUI::DrawTexture(Rect position, Texture2D* image) {
  if (image == nullptr) return;
  AddQuad(image, position, GetColor());
}

void GUI::Label(Rect position, std::string_view text) { DrawText(position, text, false); }

bool GUI::Button(Rect position, std::string_view text) {
  const bool clicked = GuiPass::AddButton(position);
  AddQuad(nullptr, position, Tinted(kButtonFace, GetColor()));
  DrawText(position, text, true);
  return clicked;
}

void GUI::DrawText(Rect position, std::string_view text, bool centered) {
  Font* font = Font::Default();
  if (text.empty() || font == nullptr || !font->HasFaces()) return;
  TextGenerationSettings settings;
  settings.font = font;
  settings.fontSize = kFontSize;
  settings.alignment = centered ? TextAnchor::MiddleCenter : TextAnchor::UpperLeft;
  settings.color = GetColor();
  // Laid out y upwards in a rectangle at the origin, then turned over.
  settings.rect = {0, 0, position.width, position.height};
  VertexHelper helper;
  TextGenerator().Populate(text, settings, helper);
  std::vector<GuiPass::Vertex> vertices;
  vertices.reserve(helper.Vertices().size());
  // With the rectangle at y 10 and 20 high, a vertex laid out at 15 is 5 below the top and lands
  // at 10 + 20 - 15 = 15.
  for (const UIVertex& v : helper.Vertices()) {
    vertices.push_back(
        {{position.x + v.position.x, position.y + position.height - v.position.y}, v.uv, v.color});
  }
  // The atlas is fetched after the layout, so that glyphs rasterised during it are uploaded before
  // drawing.
  GuiPass::AddTriangles(&font->Atlas(), std::move(vertices), helper.Indices());
}

}  // namespace engine
