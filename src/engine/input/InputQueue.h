#pragma once

#include <mutex>
#include <set>
#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

// Raw input waiting for the next frame. Every touch event is checked against
// the fingers that are down once the queued events have happened: a finger
// that moves, lifts or is cancelled without having begun, or begins while it
// is down, is refused. Thread-safe, so a source on another thread may push.
class InputQueue {
 public:
  // Throw std::invalid_argument naming the finger for events out of order,
  // a negative finger id or a position that is not finite.
  void TouchDown(int fingerId, Vector2 position);
  void TouchMove(int fingerId, Vector2 position);
  void TouchUp(int fingerId, Vector2 position);
  void TouchCancel(int fingerId, Vector2 position);
  void KeyDown(KeyCode key);
  void KeyUp(KeyCode key);
  void Push(const InputEvent& event);

  // Fingers down once everything queued so far has happened.
  bool IsDown(int fingerId) const;
  // The queued events, oldest first; the queue is empty after.
  std::vector<InputEvent> Drain();
  void Reset();

 private:
  mutable std::mutex mutex_;
  std::vector<InputEvent> events_;
  std::set<int> down_;
};

}  // namespace engine
