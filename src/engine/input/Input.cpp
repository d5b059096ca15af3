/*
 * Keeps one process-wide input state and answers queries about the current frame from it. Sources
 * fill the queue; Update drains it, hands key events to KeyStates and touch events to
 * TouchFrameBuilder, then advances both. Queries read those two, so freshly queued events stay
 * invisible until the next Update.
 */
#include "engine/input/Input.h"

#include <stdexcept>

#include "engine/input/KeyStates.h"
#include "engine/input/TouchFrameBuilder.h"
#include "engine/scene/Time.h"

namespace engine {
namespace {

struct InputState {
  InputQueue queue;
  TouchFrameBuilder touches;
  KeyStates keys;
};

InputState& State() {
  // Allocated once and never deleted, so it stays usable while other static objects are destroyed
  // at exit.
  static InputState* state = new InputState();
  return *state;
}

}  // namespace

int Input::TouchCount() { return static_cast<int>(State().touches.Touches().size()); }

Touch Input::GetTouch(int index) {
  const std::vector<Touch>& touches = State().touches.Touches();
  if (index < 0 || index >= static_cast<int>(touches.size())) {
    throw std::out_of_range("Index out of bounds.");
  }
  return touches[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::Touches() { return State().touches.Touches(); }

bool Input::GetKey(KeyCode key) { return State().keys.Held(key); }

bool Input::GetKeyDown(KeyCode key) { return State().keys.WentDown(key); }

bool Input::AnyKeyDown() { return State().keys.AnyWentDown(); }

bool Input::GetKeyUp(KeyCode key) { return State().keys.WentUp(key); }

InputQueue& Input::Queue() { return State().queue; }

void Input::Update() {
  InputState& state = State();
  for (const InputEvent& event : state.queue.Drain()) {
    const bool key =
        event.kind == InputEvent::Kind::KeyDown || event.kind == InputEvent::Kind::KeyUp;
    if (key) {
      state.keys.Add(event);
    } else {
      state.touches.Add(event);
    }
  }
  // Both advance even when nothing was queued: that is what ends last frame's Began, Moved and
  // key-down results and releases events held back earlier.
  state.touches.NextFrame(Time::RealtimeSinceStartup());
  state.keys.NextFrame();
}

void Input::Reset() {
  InputState& state = State();
  state.queue.Reset();
  state.touches.Reset();
  state.keys.Reset();
}

}  // namespace engine
