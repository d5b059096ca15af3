#pragma once

#include <deque>
#include <set>

#include "engine/input/InputEvent.h"

namespace engine {

// Which keys are held, and which went down or up this frame. A key pressed
// and released within one frame is held for that frame and released in the
// next, so a quick press of the back key is still seen.
class KeyStates {
 public:
  void Add(const InputEvent& keyEvent) { pending_.push_back(keyEvent); }
  void NextFrame();
  bool Held(KeyCode key) const { return held_.contains(key); }
  bool WentDown(KeyCode key) const { return wentDown_.contains(key); }
  bool WentUp(KeyCode key) const { return wentUp_.contains(key); }
  bool AnyWentDown() const { return !wentDown_.empty(); }
  void Reset();

 private:
  std::deque<InputEvent> pending_;
  std::set<KeyCode> held_, wentDown_, wentUp_;
};

}  // namespace engine
