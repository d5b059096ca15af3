// The engine UI on a 1280x720 canvas: a frame after one text changed (the
// layout rebuild, then the rebuild and the full draw) of a canvas holding 500
// images in a grid and 200 texts in a column, against the same 700 textured
// quads drawn straight through the rasteriser; one pointer position raycast
// through 1,000 graphics (as they stand, while an object elsewhere moves, and
// right after a panel of the canvas moved); and a 2,000-character mixed Chinese and Latin
// paragraph laid out with a fresh font (every glyph rasterised) and again
// with its glyphs cached.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Color32.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/platform/Screen.h"
#include "engine/render/RasterVertex.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Object.h"
#include "engine/scene/Player.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderPass.h"
#include "engine/ui/Font.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RaycastResult.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerationSettings.h"
#include "engine/ui/TextGenerator.h"
#include "engine/ui/VertexHelper.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace uibench {

using engine::RectTransform;
using engine::SceneObject;
using engine::Vector2;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kImages = 500;
constexpr int kTexts = 200;

// Makes a child that fills a fraction of its parent: with a zero size delta the rect is exactly
// the area between the anchors. The grid's {0, 0} to {0.6, 1} gives 768 x 720 of the 1280 x 720
// canvas.
SceneObject* Panel(SceneObject* parent, const char* name, Vector2 anchorMin, Vector2 anchorMax) {
  SceneObject* object = SceneObject::Create(name, engine::TransformKind::Rect);
  object->GetTransform()->SetParent(parent->GetTransform(), false);
  RectTransform* rect = object->GetRectTransform();
  rect->SetAnchorMin(anchorMin);
  rect->SetAnchorMax(anchorMax);
  rect->SetSizeDelta({0, 0});
  return object;
}

SceneObject* Leaf(SceneObject* parent) {
  SceneObject* object = SceneObject::Create("Leaf", engine::TransformKind::Rect);
  object->GetTransform()->SetParent(parent->GetTransform(), false);
  return object;
}

// 500 sprite images in a grid on the left, 200 texts in a column on the right.
struct UiScene {
  // The screen size is set before the canvas exists, and the first layout is finished here, so a
  // benchmark starts from a settled scene and times only its own changes.
  UiScene() {
    engine::Screen::SetSize(kWidth, kHeight);
    texture = std::make_unique<engine::Texture2D>("atlas", 64, 64, engine::TextureFormat::RGBA32);
    sprite = engine::Sprite::Create("cell", texture.get(), {0, 0, 32, 32});
    root = SceneObject::Create("Canvas", engine::TransformKind::Rect);
    root->AddComponent<engine::Canvas>();
    root->AddComponent<engine::GraphicRaycaster>();
    SceneObject* grid = Panel(root, "Grid", {0, 0}, {0.6f, 1});
    auto* layout = grid->AddComponent<engine::GridLayoutGroup>();
    // With a step of 31 x 29, 24 cells take 743 of the panel's 768 width, and the 21 rows that 500
    // images then need take 608 of its 720 height.
    layout->SetCellSize({30, 28});
    layout->SetSpacing({1, 1});
    for (int i = 0; i < kImages; ++i)
      Leaf(grid)->AddComponent<engine::Image>()->SetSprite(sprite.get());
    SceneObject* column = Panel(root, "Column", {0.6f, 0}, {1, 1});
    auto* lines = column->AddComponent<engine::VerticalLayoutGroup>();
    lines->SetChildForceExpandHeight(false);
    for (int i = 0; i < kTexts; ++i) {
      auto* text = Leaf(column)->AddComponent<engine::Text>();
      text->SetFontSize(3);
      text->SetText("Line " + std::to_string(i) + " 第" + std::to_string(i) + "行");
      texts.push_back(text);
    }
    player.Step(1.0 / 60);
    engine::Canvas::ForceUpdateCanvases();
  }
  ~UiScene() {
    // The objects go at once, while the sprite and texture that the images use are still alive;
    // the members are destroyed only after this body.
    engine::Object::DestroyImmediate(root);
    engine::Screen::Reset();
  }

  engine::Player player;
  std::unique_ptr<engine::Texture2D> texture;
  std::unique_ptr<engine::Sprite> sprite;
  SceneObject* root;
  std::vector<engine::Text*> texts;
};

// Frames walk through the texts, and the wording flips on each full pass: frames 0 to 199 set the
// longer string, 200 to 399 the shorter, 400 the longer again. A text is thus never given the
// string it already holds, which would be no change to measure. frame must not be negative, as it
// becomes an index.
void ChangeOneText(UiScene& scene, int frame) {
  scene.texts[static_cast<std::size_t>(frame % kTexts)]->SetText(
      (frame / kTexts) % 2 ? "changed 改了" : "changed again 又改了");
}

void UiLayoutAfterOneChange(benchmark::State& state) {
  UiScene scene;
  int frame = 0;
  for (auto _ : state) {
    ChangeOneText(scene, frame++);
    engine::Canvas::ForceUpdateCanvases();
  }
}
BENCHMARK(UiLayoutAfterOneChange)->Unit(benchmark::kMicrosecond);

void UiChangedFrameLaidOutAndDrawn(benchmark::State& state) {
  UiScene scene;
  engine::RenderTarget target(kWidth, kHeight);
  int frame = 0;
  for (auto _ : state) {
    ChangeOneText(scene, frame++);
    target.Clear({0, 0, 0, 255}, target.Area());
    // The changed text is still pending here, so its rebuild is part of this call's time.
    engine::CanvasRenderPass::DrawCanvases(target);
    benchmark::DoNotOptimize(target.Colors());
  }
  state.SetItemsProcessed(state.iterations() * (kImages + kTexts));
}
BENCHMARK(UiChangedFrameLaidOutAndDrawn)->Unit(benchmark::kMillisecond);

// The same quads as the canvas' graphics, straight to the rasteriser.
void DirectQuadsDrawn(benchmark::State& state) {
  // The canvas only lends its geometry: the quads are read from it once, and the loop draws them
  // without going through the UI.
  UiScene scene;
  engine::Canvas::ForceUpdateCanvases();
  engine::RenderTarget target(kWidth, kHeight);
  // Every byte is 200, alpha included, so the quads are not opaque and any texture coordinate
  // reads the same colour. raster.texture points into this vector, which must outlive the draws.
  std::vector<std::uint8_t> texels(64 * 64 * 4, 200);
  engine::RasterState raster;
  raster.viewport = {0, 0, kWidth, kHeight};
  raster.clip = {0, 0, kWidth, kHeight};
  raster.blend = engine::BlendMode::AlphaBlend;
  raster.texture = {texels.data(), 64, 64, engine::FilterMode::Point,
                    engine::TextureWrapMode::Clamp};
  std::vector<engine::RasterVertex> vertices;
  std::vector<std::uint32_t> indices;
  const engine::Color white{1, 1, 1, 1};
  // Each graphic gives one quad, its rect; a text counts as one quad too, not one per glyph.
  for (engine::Graphic* graphic : scene.root->GetComponent<engine::Canvas>()->GraphicsInOrder()) {
    const auto corners = graphic->GetRectTransform()->GetWorldCorners();
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (const auto& c : corners) {
      // Pixels to clip space: x 0, 640 and 1280 become -1, 0 and 1, and y likewise over 720.
      vertices.push_back({{c.x / kWidth * 2 - 1, c.y / kHeight * 2 - 1, 0, 1}, {0, 0}, white});
    }
    // Two triangles share the diagonal from corner 0 to corner 2, which needs the corners in order
    // round the rect. The second quad has base 4: 4, 5, 6 and 4, 6, 7.
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  engine::Rasterizer rasterizer;
  for (auto _ : state) {
    target.Clear({0, 0, 0, 255}, target.Area());
    rasterizer.DrawTriangles(target, raster, vertices, indices);
    benchmark::DoNotOptimize(target.Colors());
  }
  state.SetItemsProcessed(state.iterations() * (kImages + kTexts));
}
BENCHMARK(DirectQuadsDrawn)->Unit(benchmark::kMillisecond);

// The scene with 300 more images on a panel: 1,000 graphics in all.
SceneObject* AddThousandthGraphics(UiScene& scene) {
  SceneObject* extra = Panel(scene.root, "Extra", {0, 0}, {1, 1});
  for (int i = 0; i < 1000 - kImages - kTexts; ++i) {
    RectTransform* rect = Leaf(extra)->GetRectTransform();
    rect->SetSizeDelta({20, 20});
    // Rows of 40, 30 apart: i = 299 lands in column 19 of row 7, at {-30, -90}. At 20 x 20 the
    // images leave gaps of 10 and do not overlap.
    rect->SetAnchoredPosition(
        {static_cast<float>(i % 40) * 30 - 600, static_cast<float>(i / 40) * 30 - 300});
    rect->GetSceneObject()->AddComponent<engine::Image>();
  }
  // Settles the new images now, so the first timed raycast does not pay for their layout.
  engine::Canvas::ForceUpdateCanvases();
  return extra;
}

void RaycastThroughAThousandGraphics(benchmark::State& state) {
  UiScene scene;
  AddThousandthGraphics(scene);
  std::vector<engine::RaycastResult> hits;
  for (auto _ : state) {
    // The point is inside both the grid panel, which ends at x 768, and the extra panel, which
    // spans the whole canvas.
    engine::GraphicRaycaster::RaycastAll({400, 300}, hits);
    benchmark::DoNotOptimize(hits.data());
  }
}
BENCHMARK(RaycastThroughAThousandGraphics)->Unit(benchmark::kMicrosecond);

// An object outside the canvas moves before every raycast (a walking
// character): the canvas' screen quads stay as they are.
void RaycastWhileAnObjectElsewhereMoves(benchmark::State& state) {
  UiScene scene;
  AddThousandthGraphics(scene);
  SceneObject* walker = SceneObject::Create("Walker");
  std::vector<engine::RaycastResult> hits;
  float x = 0;
  for (auto _ : state) {
    walker->GetTransform()->SetLocalPosition({x += 1, 0, 0});
    engine::GraphicRaycaster::RaycastAll({400, 300}, hits);
    benchmark::DoNotOptimize(hits.data());
  }
}
BENCHMARK(RaycastWhileAnObjectElsewhereMoves)->Unit(benchmark::kMicrosecond);

// A panel of the canvas moves before every raycast: every quad of the
// canvas is worked out again (the first hit test after a change).
void RaycastAfterAPanelMoved(benchmark::State& state) {
  UiScene scene;
  RectTransform* extra = AddThousandthGraphics(scene)->GetRectTransform();
  std::vector<engine::RaycastResult> hits;
  float x = 0;
  for (auto _ : state) {
    // x flips between 1 and 0, so the panel really moves each time and never drifts away.
    extra->SetAnchoredPosition({x = 1 - x, 0});
    engine::GraphicRaycaster::RaycastAll({400, 300}, hits);
    benchmark::DoNotOptimize(hits.data());
  }
}
BENCHMARK(RaycastAfterAPanelMoved)->Unit(benchmark::kMicrosecond);

// Alternates a 45-character Latin and a 24-character Chinese piece until at least 2,000 characters
// are reached: 29 of each, 2,001 in all.
std::string Paragraph() {
  std::string text;
  const std::string latin = "The quick brown fox jumps over the lazy dog. ";
  const std::string chinese = "天地玄黄宇宙洪荒日月盈昃辰宿列张寒来暑往秋收冬藏";
  std::size_t characters = 0;
  for (int part = 0; characters < 2000; ++part) {
    text += part % 2 ? chinese : latin;
    // The Chinese count is written out because size() counts UTF-8 bytes, three for each of these
    // characters, 72 in all.
    characters += part % 2 ? 24 : latin.size();
  }
  return text;
}

// The settings take a plain pointer, so the caller's font must outlive their use. The height does
// not limit the text: even at a full 18 per character, 2,001 characters take about 60 lines of
// 600, some 1,100 high.
engine::TextGenerationSettings ParagraphSettings(engine::Font* font) {
  engine::TextGenerationSettings settings;
  settings.font = font;
  settings.fontSize = 18;
  settings.rect = {0, 0, 600, 4000};
  return settings;
}

void ParagraphFirstLayout(benchmark::State& state) {
  const std::string text = Paragraph();
  for (auto _ : state) {
    // A new font each time starts with no rasterised glyphs. Opening its files is kept off the
    // clock.
    state.PauseTiming();
    // The second file is needed for the Chinese pieces, which DejaVu Sans does not cover.
    auto font = engine::Font::FromFiles(
        "Bench", {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                  "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"});
    engine::TextGenerator generator;
    engine::VertexHelper helper;
    state.ResumeTiming();
    generator.Populate(text, ParagraphSettings(font.get()), helper);
    benchmark::DoNotOptimize(helper.CurrentIndexCount());
  }
}
BENCHMARK(ParagraphFirstLayout)->Unit(benchmark::kMillisecond);

void ParagraphCachedLayout(benchmark::State& state) {
  const std::string text = Paragraph();
  auto font = engine::Font::FromFiles(
      "Bench", {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"});
  engine::TextGenerator generator;
  engine::VertexHelper helper;
  // This untimed pass rasterises the glyphs, so the loop finds them in the font's cache.
  generator.Populate(text, ParagraphSettings(font.get()), helper);
  for (auto _ : state) {
    helper.Clear();
    generator.Populate(text, ParagraphSettings(font.get()), helper);
    benchmark::DoNotOptimize(helper.CurrentIndexCount());
  }
}
BENCHMARK(ParagraphCachedLayout)->Unit(benchmark::kMicrosecond);

}  // namespace uibench

BENCHMARK_MAIN();
