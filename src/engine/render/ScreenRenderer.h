#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/render/CameraRenderer.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Player.h"

namespace engine {

// The render pass of the player loop: in the frame's render phase, while
// enabled, every camera draws into the screen image, sized as Screen says,
// then the overlays and the immediate-mode GUI (GuiPass, whose OnGUI calls
// run every frame, enabled or not), and then the frame is handed to whoever
// presents it. Without a camera, an overlay or GUI drawing nothing is drawn,
// cleared or presented. Main thread only.
class ScreenRenderer {
 public:
  using Presenter = std::function<void(const RenderTarget& screen)>;

  explicit ScreenRenderer(Player& player);
  ~ScreenRenderer();
  ScreenRenderer(const ScreenRenderer&) = delete;
  ScreenRenderer& operator=(const ScreenRenderer&) = delete;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  void SetPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

  // The last frame drawn: empty (0 x 0) until a camera has drawn.
  const RenderTarget& Screen() const { return screen_; }

  // Drawing after the cameras and before presenting, such as the UI, in the
  // order added. While there is one, frames are drawn without a camera too
  // (from black). The id removes it.
  using Overlay = std::function<void(RenderTarget& screen)>;
  static int AddOverlay(Overlay overlay);
  static void RemoveOverlay(int id);
  int FramesDrawn() const { return framesDrawn_; }

 private:
  void RenderFrame();
  static std::vector<std::pair<int, Overlay>>& Overlays();

  Player& player_;
  int hook_;
  bool enabled_ = true;
  Presenter presenter_;
  RenderTarget screen_;
  CameraRenderer cameras_;
  int framesDrawn_ = 0;
};

}  // namespace engine
