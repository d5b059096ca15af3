/*
 * Opens an SDL window, copies finished frames into it and feeds its events to the engine's input
 * queue. Present first handles events, then uploads the image to a streaming texture and stretches
 * that over the window. Images store their bottom row first and SDL its top row first, so Present
 * and ReadBack both reverse the rows. The video use taken by StartVideo is given back by the
 * destructor, or by the constructor when it fails later.
 */
#include "engine/render/sdl/SdlWindow.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/sdl/SdlInputTranslator.h"

namespace engine {
namespace {

// SDL counts its video users; each window holds one. Without a display SDL
// falls back to drivers that show nothing; those count only when asked for.
void StartVideo() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw std::runtime_error(std::string("Cannot open a window: ") + SDL_GetError());
  }
  const std::string driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  // With the "dummy" driver, SDL_VIDEODRIVER set to "dummy" passes, while an unset variable
  // throws. The video use is given back here because the constructor's own cleanup comes only
  // after this function has returned.
  if ((driver == "offscreen" || driver == "dummy") && (asked == nullptr || driver != asked)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("Cannot open a window: there is no display to show it on");
  }
}

}  // namespace

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height) {
  return std::make_unique<SdlWindow>(title, width, height);
}

SdlWindow::SdlWindow(const std::string& title, int width, int height) {
  StartVideo();
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                             height, SDL_WINDOW_SHOWN);
  // Frames are drawn in software already: the window only copies them, so
  // SDL's software renderer serves and loads no graphics drivers.
  if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  // One test covers both failures, since renderer_ stays null when there is no window.
  if (renderer_ == nullptr) {
    // The message is copied before the cleanup, whose SDL calls could replace it. The cleanup is
    // done by hand because a destructor does not run for an object whose constructor throws.
    const std::string reason = SDL_GetError();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("Cannot open a window: " + reason);
  }
  input_ = std::make_unique<SdlInputTranslator>(Input::Queue());
  input_->SetWindowSize(width, height);
}

SdlWindow::~SdlWindow() {
  // Released in reverse order of creation: the texture belongs to the renderer and the renderer to
  // the window, and all of them need the video subsystem.
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::EnsureTexture(int width, int height) {
  if (texture_ != nullptr && textureWidth_ == width && textureHeight_ == height) return;
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  // RGBA bytes in memory order, whatever the machine's byte order.
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                               width, height);
  if (texture_ == nullptr) {
    throw std::runtime_error(std::string("Cannot show the frame: ") + SDL_GetError());
  }
  // Recorded only after success. A failed creation leaves texture_ null, so the next call tries
  // again whatever sizes are stored.
  textureWidth_ = width;
  textureHeight_ = height;
}

void SdlWindow::Present(const RenderTarget& image) {
  // Events are handled even when the image turns out to be empty. The result can be dropped
  // because closeRequested_ remembers it.
  PollCloseRequested();
  if (image.Width() == 0) return;
  EnsureTexture(image.Width(), image.Height());
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) {
    throw std::runtime_error(std::string("Cannot show the frame: ") + SDL_GetError());
  }
  // Window rows run from the top down.
  const std::size_t row = static_cast<std::size_t>(image.Width()) * 4;
  for (int y = 0; y < image.Height(); ++y) {
    // SDL may pad its rows, so the target steps by pitch and the source by the packed row size.
    // For a height of 3, window row 0 takes image row 2.
    std::memcpy(static_cast<std::uint8_t*>(pixels) + static_cast<std::size_t>(pitch) * y,
                image.Colors() + row * static_cast<std::size_t>(image.Height() - 1 - y), row);
  }
  SDL_UnlockTexture(texture_);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

bool SdlWindow::PollCloseRequested() {
  SDL_Event event;
  // Drains the whole queue, and input sees each event, including those that ask to close. The flag
  // is not cleared again, so once a close was requested every later call returns true.
  while (SDL_PollEvent(&event) != 0) {
    input_->Translate(event);
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
      closeRequested_ = true;
    }
  }
  return closeRequested_;
}

RenderTarget SdlWindow::ReadBack() {
  int width = 0;
  int height = 0;
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width < 1 || height < 1) {
    throw std::runtime_error(std::string("Cannot read the window: ") + SDL_GetError());
  }
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * height * 4);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rows.data(), width * 4) !=
      0) {
    throw std::runtime_error(std::string("Cannot read the window: ") + SDL_GetError());
  }
  RenderTarget image(width, height);
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    // For a height of 3, image row 0, the bottom one, takes row 2 of the pixels read.
    std::memcpy(image.Colors() + row * y,
                rows.data() + row * static_cast<std::size_t>(height - 1 - y), row);
  }
  return image;
}

}  // namespace engine
