#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <utility>

#include "engine/input/InputQueue.h"

namespace engine {

// Turns the SDL window's events into the engine's input: the left mouse
// button as one touch, touch-screen fingers as touches (each given the
// lowest free finger id, as phones number them), Escape and Android's back
// key as Escape, a few other keys as themselves. Window coordinates (origin
// top left) become screen pixels (origin bottom left) of Screen's size.
// The window's event loop calls Translate for every event; events that are
// not input are ignored. Main thread only.
class SdlInputTranslator {
 public:
  explicit SdlInputTranslator(InputQueue& queue);

  // The window's size in its own coordinates (mouse events use them); by
  // default the screen's size.
  void SetWindowSize(int width, int height);
  void Translate(const SDL_Event& event);

 private:
  using FingerKey = std::pair<SDL_TouchID, SDL_FingerID>;

  void OnMouseButton(const SDL_MouseButtonEvent& button);
  void OnMouseMotion(const SDL_MouseMotionEvent& motion);
  void OnFinger(const SDL_TouchFingerEvent& finger);
  void OnKey(const SDL_KeyboardEvent& key);
  void CancelAll();
  Vector2 FromWindow(int x, int y) const;
  Vector2 FromNormalised(float x, float y) const;
  int LowestFreeId() const;

  InputQueue& queue_;
  int windowWidth_ = 0;
  int windowHeight_ = 0;
  int mouseFinger_ = -1;
  Vector2 mousePosition_;
  std::map<FingerKey, int> fingers_;
  std::map<int, Vector2> positions_;  // of every finger down, by id
};

}  // namespace engine
