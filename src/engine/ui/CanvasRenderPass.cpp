/*
 * Turns the graphics of each root canvas into clip-space triangles and hands them to a software
 * rasterizer. Layout runs first, then each canvas computes its matrix once and its graphics are
 * drawn one by one, later ones over earlier ones. A graphic with no indices, no visible alpha or
 * an empty clip is skipped before its vertices are transformed. All draws share one scratch
 * buffer, so drawing can't be nested or run on several threads.
 */
#include "engine/ui/CanvasRenderPass.h"

#include <cmath>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/render/Material.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/ScreenRenderer.h"
#include "engine/render/TransformMatrix.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiGeometry.h"

namespace engine {
namespace {

struct DrawScratch {
  Rasterizer rasterizer;
  std::vector<RasterVertex> vertices;
};

// Lives for the whole run so that the vertex storage is reused from graphic to graphic.
DrawScratch& Scratch() {
  static DrawScratch scratch;
  return scratch;
}

RasterTexture TextureOf(const Graphic& graphic, const Material& material) {
  RasterTexture texture;
  if (!material.Program().usesTexture) return texture;
  const Texture2D* main = graphic.MainTexture();
  // The graphic's own texture wins over the material's. With neither, the default RasterTexture
  // goes to the rasterizer.
  if (main == nullptr) main = material.MainTexture().Get();
  if (main == nullptr) return texture;
  texture.pixels = main->UploadedPixels();
  texture.width = main->Width();
  texture.height = main->Height();
  texture.filter = main->GetFilterMode();
  texture.wrap = main->GetWrapMode();
  return texture;
}

IntRect PixelsOf(const Rect& rect) {
  // Rounds the edges and not the size, so neighbouring rects share an edge without gap or overlap:
  // x 0.4 and width 10.2 give 0 to 11, and a rect starting at 10.6 begins at 11.
  const int left = static_cast<int>(std::lround(rect.x));
  const int bottom = static_cast<int>(std::lround(rect.y));
  const int right = static_cast<int>(std::lround(rect.x + rect.width));
  const int top = static_cast<int>(std::lround(rect.y + rect.height));
  return {left, bottom, right - left, top - bottom};
}

void DrawGraphic(Graphic& graphic, const Canvas& canvas, const Matrix4x4& worldToClip,
                 RenderTarget& target) {
  const VertexHelper& geometry = graphic.Geometry();
  if (geometry.CurrentIndexCount() == 0) return;
  const Transform& transform = *graphic.GetTransform();
  const float alpha = CanvasGroup::GroupAlpha(transform);
  if (alpha <= 0) return;
  RasterState state;
  state.clip = target.Area();
  if (const Transform* parent = transform.Parent()) {
    // Masks are looked up from the parent, so the graphic's own object isn't asked to clip it.
    if (const auto mask = UiGeometry::MaskClip(*parent, canvas)) {
      state.clip = state.clip.Intersect(PixelsOf(*mask));
      if (state.clip.Empty()) return;
    }
  }
  const Material& material = *graphic.GetMaterial();
  const ShaderProgram& program = material.Program();
  const Matrix4x4 localToClip = worldToClip * TransformMatrix::LocalToWorld(transform);
  // White is neutral in the products below, so a program that doesn't use a tint or vertex colors
  // leaves the others unchanged.
  const Color materialTint = program.usesTint ? material.GetColor() : Color{1, 1, 1, 1};
  const Color own = graphic.TintColor();
  const Color tint{materialTint.r * own.r, materialTint.g * own.g, materialTint.b * own.b,
                   materialTint.a * own.a};
  auto& vertices = Scratch().vertices;
  vertices.resize(geometry.Vertices().size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const UIVertex& v = geometry.Vertices()[i];
    const Color c = program.usesVertexColor ? v.color : Color{1, 1, 1, 1};
    vertices[i].position = localToClip * Vector4{v.position.x, v.position.y, v.position.z, 1};
    vertices[i].uv = v.uv;
    // The group alpha scales only the alpha channel; the color channels keep their strength.
    vertices[i].color = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a * alpha};
  }
  state.viewport = {0, 0, static_cast<float>(target.Width()), static_cast<float>(target.Height())};
  state.blend = program.blend;
  state.texture = TextureOf(graphic, material);
  if (program.usesEffect) {
    const int effect = material.GetInt(Material::kEffectType);
    // The material holds a plain int, so values outside 1 to 3 fall back to None before they can
    // become an invalid enum value.
    state.effect =
        effect >= 1 && effect <= 3 ? static_cast<ColorEffect>(effect) : ColorEffect::None;
  }
  Scratch().rasterizer.DrawTriangles(target, state, vertices, geometry.Indices());
}

}  // namespace

void CanvasRenderPass::Install() {
  // A static local is initialized once, so the overlay is registered a single time however many
  // canvases call this.
  static const bool installed = [] {
    ScreenRenderer::AddOverlay([](RenderTarget& screen) { DrawCanvases(screen); });
    return true;
  }();
  (void)installed;
}

void CanvasRenderPass::DrawCanvases(RenderTarget& target) {
  // Must come before drawing, which reads the transforms and geometry that layout changes.
  // DrawCanvas doesn't do it, so a direct caller has to.
  Canvas::ForceUpdateCanvases();
  for (Canvas* canvas : Canvas::RootCanvases()) DrawCanvas(*canvas, target);
}

void CanvasRenderPass::DrawCanvas(Canvas& canvas, RenderTarget& target) {
  const Matrix4x4 worldToClip = canvas.WorldToClipMatrix(target.Width(), target.Height());
  for (Graphic* graphic : canvas.GraphicsInOrder()) {
    DrawGraphic(*graphic, canvas, worldToClip, target);
  }
}

}  // namespace engine
