#include "engine/render/ScreenRenderer.h"

#include "engine/platform/Screen.h"
#include "engine/scene/Camera.h"

namespace engine {

ScreenRenderer::ScreenRenderer(Player& player)
    : player_(player), hook_(player.AddHook(PlayerPhase::Render, [this] { RenderFrame(); })) {}

ScreenRenderer::~ScreenRenderer() { player_.RemoveHook(hook_); }

void ScreenRenderer::RenderFrame() {
  if (!enabled_ || !Camera::AnyCamera()) return;
  const int width = engine::Screen::Width();
  const int height = engine::Screen::Height();
  if (screen_.Width() != width || screen_.Height() != height) screen_.Resize(width, height);
  cameras_.RenderAll(screen_);
  ++framesDrawn_;
  if (presenter_) presenter_(screen_);
}

}  // namespace engine
