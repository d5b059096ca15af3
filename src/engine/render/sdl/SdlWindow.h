#pragma once

#include <memory>
#include <string>

#include "engine/render/Window.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

class SdlInputTranslator;

// The window back-end on SDL2: a window with an accelerated or software
// renderer and one streaming texture the frames are copied into. Its mouse,
// touch and key events become the engine's input (the mouse as one touch).
class SdlWindow final : public Window {
 public:
  SdlWindow(const std::string& title, int width, int height);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  void Present(const RenderTarget& image) override;
  bool PollCloseRequested() override;
  RenderTarget ReadBack() override;

 private:
  void EnsureTexture(int width, int height);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  bool closeRequested_ = false;
  std::unique_ptr<SdlInputTranslator> input_;
};

}  // namespace engine
