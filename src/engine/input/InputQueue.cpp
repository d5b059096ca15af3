/*
 * Collects raw events under one mutex and refuses touch events that do not fit the finger's state.
 * The named methods just build an event and hand it to Push, which does the checking. down_
 * follows the events as they are queued, not as frames consume them, so it runs ahead of the
 * touches a frame shows.
 */
#include "engine/input/InputQueue.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace engine {
namespace {

std::string FingerText(int fingerId) { return "touch " + std::to_string(fingerId); }

const char* Verb(InputEvent::Kind kind) {
  switch (kind) {
    case InputEvent::Kind::TouchMove:
      return "moves";
    case InputEvent::Kind::TouchUp:
      return "ends";
    // Push asks for a verb only when the event is not a TouchDown, so among touch events this is
    // TouchCancel.
    default:
      return "is cancelled";
  }
}

}  // namespace

void InputQueue::TouchDown(int fingerId, Vector2 position) {
  Push({InputEvent::Kind::TouchDown, fingerId, position});
}

void InputQueue::TouchMove(int fingerId, Vector2 position) {
  Push({InputEvent::Kind::TouchMove, fingerId, position});
}

void InputQueue::TouchUp(int fingerId, Vector2 position) {
  Push({InputEvent::Kind::TouchUp, fingerId, position});
}

void InputQueue::TouchCancel(int fingerId, Vector2 position) {
  Push({InputEvent::Kind::TouchCancel, fingerId, position});
}

void InputQueue::KeyDown(KeyCode key) { Push({InputEvent::Kind::KeyDown, 0, {}, key}); }

void InputQueue::KeyUp(KeyCode key) { Push({InputEvent::Kind::KeyUp, 0, {}, key}); }

void InputQueue::Push(const InputEvent& event) {
  const bool touch =
      event.kind != InputEvent::Kind::KeyDown && event.kind != InputEvent::Kind::KeyUp;
  // Held from the check to the append, so two threads cannot both begin the same finger.
  std::lock_guard lock(mutex_);
  if (touch) {
    const int id = event.fingerId;
    // The checks throw before down_ or events_ is touched, so a refused event leaves the queue as
    // it was.
    if (id < 0)
      throw std::invalid_argument("A finger id cannot be negative: " + std::to_string(id));
    if (!std::isfinite(event.position.x) || !std::isfinite(event.position.y)) {
      throw std::invalid_argument(FingerText(id) + " has a position that is not a number");
    }
    const bool down = down_.contains(id);
    if (event.kind == InputEvent::Kind::TouchDown) {
      if (down) throw std::invalid_argument(FingerText(id) + " begins while it is already down");
      down_.insert(id);
    } else {
      if (!down) {
        throw std::invalid_argument(FingerText(id) + " " + Verb(event.kind) + " but never began");
      }
      // A move keeps the finger down; a lift or cancel frees its id, so the same id may begin
      // again even before the next Drain.
      if (event.kind != InputEvent::Kind::TouchMove) down_.erase(id);
    }
  }
  events_.push_back(event);
}

bool InputQueue::IsDown(int fingerId) const {
  std::lock_guard lock(mutex_);
  return down_.contains(fingerId);
}

std::vector<InputEvent> InputQueue::Drain() {
  std::lock_guard lock(mutex_);
  // down_ stays as it is, because a finger held across frames must still be able to move or lift.
  return std::exchange(events_, {});
}

void InputQueue::Reset() {
  std::lock_guard lock(mutex_);
  events_.clear();
  down_.clear();
}

}  // namespace engine
