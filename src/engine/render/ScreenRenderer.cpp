/*
 * Draws a frame into the screen image in the player's Render phase and passes it to the presenter.
 * The constructor hooks RenderFrame into the player and the destructor unhooks it, so the player
 * must outlive this object. Overlays live in one static list shared by all instances, and ids
 * count up from 1.
 */
#include "engine/render/ScreenRenderer.h"

#include "engine/platform/Screen.h"
#include "engine/render/GuiPass.h"
#include "engine/scene/Camera.h"

namespace engine {

ScreenRenderer::ScreenRenderer(Player& player)
    : player_(player), hook_(player.AddHook(PlayerPhase::Render, [this] { RenderFrame(); })) {}

ScreenRenderer::~ScreenRenderer() { player_.RemoveHook(hook_); }

std::vector<std::pair<int, ScreenRenderer::Overlay>>& ScreenRenderer::Overlays() {
  static std::vector<std::pair<int, Overlay>> overlays;
  return overlays;
}

int ScreenRenderer::AddOverlay(Overlay overlay) {
  static int nextId = 1;
  Overlays().emplace_back(nextId, std::move(overlay));
  return nextId++;
}

void ScreenRenderer::RemoveOverlay(int id) {
  std::erase_if(Overlays(), [id](const auto& entry) { return entry.first == id; });
}

void ScreenRenderer::RenderFrame() {
  GuiPass::Run();
  const bool anyCamera = Camera::AnyCamera();
  if (!enabled_ || (!anyCamera && Overlays().empty() && !GuiPass::HasDrawing())) return;
  const int width = engine::Screen::Width();
  const int height = engine::Screen::Height();
  // Resizing loses the old pixels, so it is done only when the size differs.
  if (screen_.Width() != width || screen_.Height() != height) screen_.Resize(width, height);
  if (anyCamera) {
    cameras_.RenderAll(screen_);
  } else {
    screen_.Clear(Color32{0, 0, 0, 255}, screen_.Area());
  }
  // Loops over a copy, so an overlay may add or remove overlays while it draws; the change shows
  // from the next pass over the list.
  for (const auto& entry : std::vector(Overlays())) entry.second(screen_);
  GuiPass::Draw(screen_);
  ++framesDrawn_;
  if (presenter_) presenter_(screen_);
}

}  // namespace engine
