/*
 * Turns SDL mouse, finger, key and focus events into touches and key changes on an InputQueue.
 * Translate picks a handler by event type. The mouse and the fingers draw touch ids from one pool:
 * positions_ holds the last position of each id in use, so an id is free exactly when it has no
 * entry there. A handler that begins a touch records it before queueing it, and one that ends a
 * touch queues the end before giving the id back. Positions are converted to screen pixels, y
 * upward, before being stored or queued.
 */
#include "engine/input/sdl/SdlInputTranslator.h"

#include "engine/platform/Screen.h"

namespace engine {
namespace {

// Returns false and leaves `key` unset for a key the engine does not take, so the result must be
// tested before `key` is read.
bool MapKey(SDL_Keycode code, KeyCode& key) {
  switch (code) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      key = KeyCode::Escape;
      return true;
    case SDLK_RETURN:
      key = KeyCode::Return;
      return true;
    case SDLK_SPACE:
      key = KeyCode::Space;
      return true;
    case SDLK_BACKSPACE:
      key = KeyCode::Backspace;
      return true;
    case SDLK_LEFT:
      key = KeyCode::LeftArrow;
      return true;
    case SDLK_RIGHT:
      key = KeyCode::RightArrow;
      return true;
    case SDLK_UP:
      key = KeyCode::UpArrow;
      return true;
    case SDLK_DOWN:
      key = KeyCode::DownArrow;
      return true;
    default:
      return false;
  }
}

}  // namespace

SdlInputTranslator::SdlInputTranslator(InputQueue& queue) : queue_(queue) {}

void SdlInputTranslator::SetWindowSize(int width, int height) {
  windowWidth_ = width;
  windowHeight_ = height;
}

void SdlInputTranslator::Translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      OnMouseButton(event.button);
      break;
    case SDL_MOUSEMOTION:
      OnMouseMotion(event.motion);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      OnFinger(event.tfinger);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      OnKey(event.key);
      break;
    case SDL_WINDOWEVENT:
      // Fingers held when the window loses focus will never be seen lifting.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) CancelAll();
      break;
    default:
      break;
  }
}

// SDL also reports touches as mouse events and the mouse as touches; each
// is taken from its own kind only, so nothing counts twice.
void SdlInputTranslator::OnMouseButton(const SDL_MouseButtonEvent& button) {
  if (button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT) return;
  const Vector2 position = FromWindow(button.x, button.y);
  if (button.type == SDL_MOUSEBUTTONDOWN) {
    // An id of 0 or more means the button is already held; a second press must not claim another
    // id.
    if (mouseFinger_ >= 0) return;
    mouseFinger_ = LowestFreeId();
    positions_[mouseFinger_] = position;
    queue_.TouchDown(mouseFinger_, position);
  } else if (mouseFinger_ >= 0) {
    queue_.TouchUp(mouseFinger_, position);
    positions_.erase(mouseFinger_);
    mouseFinger_ = -1;
  }
}

void SdlInputTranslator::OnMouseMotion(const SDL_MouseMotionEvent& motion) {
  // Motion counts only while the button is down, so hovering makes no touch.
  if (motion.which == SDL_TOUCH_MOUSEID || mouseFinger_ < 0) return;
  const Vector2 position = FromWindow(motion.x, motion.y);
  positions_[mouseFinger_] = position;
  queue_.TouchMove(mouseFinger_, position);
}

void SdlInputTranslator::OnFinger(const SDL_TouchFingerEvent& finger) {
  if (finger.touchId == SDL_MOUSE_TOUCHID) return;
  // The pair keeps fingers of different touch devices apart even when their finger ids are equal.
  const FingerKey key{finger.touchId, finger.fingerId};
  const Vector2 position = FromNormalised(finger.x, finger.y);
  auto known = fingers_.find(key);
  if (finger.type == SDL_FINGERDOWN) {
    if (known != fingers_.end()) return;
    const int id = LowestFreeId();
    fingers_[key] = id;
    positions_[id] = position;
    queue_.TouchDown(id, position);
    return;
  }
  if (known == fingers_.end()) return;  // began before we listened, or already cancelled
  const int id = known->second;
  if (finger.type == SDL_FINGERMOTION) {
    positions_[id] = position;
    queue_.TouchMove(id, position);
  } else {
    queue_.TouchUp(id, position);
    positions_.erase(id);
    fingers_.erase(known);
  }
}

void SdlInputTranslator::OnKey(const SDL_KeyboardEvent& key) {
  KeyCode code;
  // Repeats of a held key are dropped. MapKey fills `code` whenever this test lets the event
  // through.
  if (key.repeat != 0 || !MapKey(key.keysym.sym, code)) return;
  if (key.type == SDL_KEYDOWN) {
    queue_.KeyDown(code);
  } else {
    queue_.KeyUp(code);
  }
}

void SdlInputTranslator::CancelAll() {
  // Each touch ends at its last known position. A later lift or move then finds neither a finger
  // entry nor a mouse id and is ignored.
  for (const auto& [id, position] : positions_) queue_.TouchCancel(id, position);
  positions_.clear();
  fingers_.clear();
  mouseFinger_ = -1;
}

// Flips y, then scales from window to screen size. With a 400x300 window and an 800x600 screen,
// (10, 0) gives (20, 598), and the bottom row, y 299, gives 0. A window size that is not positive
// means a scale of 1 and rows counted from the screen's height.
Vector2 SdlInputTranslator::FromWindow(int x, int y) const {
  const float width = static_cast<float>(Screen::Width());
  const float height = static_cast<float>(Screen::Height());
  const float scaleX = windowWidth_ > 0 ? width / static_cast<float>(windowWidth_) : 1.0f;
  const float scaleY = windowHeight_ > 0 ? height / static_cast<float>(windowHeight_) : 1.0f;
  const float rows = windowHeight_ > 0 ? static_cast<float>(windowHeight_) : height;
  return {static_cast<float>(x) * scaleX, (rows - 1.0f - static_cast<float>(y)) * scaleY};
}

// Takes fractions of the window with y downward: (0.25, 0.25) on an 800x600 screen gives (200,
// 450).
Vector2 SdlInputTranslator::FromNormalised(float x, float y) const {
  return {x * static_cast<float>(Screen::Width()),
          (1.0f - y) * static_cast<float>(Screen::Height())};
}

// With ids 0 and 2 held the next touch gets 1, so ids are reused as soon as they are released.
int SdlInputTranslator::LowestFreeId() const {
  int id = 0;
  while (positions_.contains(id)) ++id;
  return id;
}

}  // namespace engine
