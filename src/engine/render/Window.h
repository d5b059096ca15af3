#pragma once

#include <memory>
#include <string>

#include "engine/render/RenderTarget.h"

namespace engine {

// A window on the desktop that shows rendered frames.
class Window {
 public:
  virtual ~Window() = default;

  // Opens a window of that size (in pixels). Throws std::runtime_error when
  // no window can be opened (no display, for one).
  static std::unique_ptr<Window> Open(const std::string& title, int width, int height);

  // Shows the image, scaled to the window, and handles pending window
  // events.
  virtual void Present(const RenderTarget& image) = 0;
  // Handles pending window events; true once the user asked to close it.
  virtual bool PollCloseRequested() = 0;
  // The pixels last presented, read back from the window (rows from the
  // bottom up, RGBA), for checking what it shows.
  virtual RenderTarget ReadBack() = 0;
};

}  // namespace engine
