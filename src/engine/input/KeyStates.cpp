/*
 * Plays queued key events into held and changed sets, with at most one change per key a frame.
 */
#include "engine/input/KeyStates.h"

namespace engine {

void KeyStates::NextFrame() {
  wentDown_.clear();
  wentUp_.clear();
  std::set<KeyCode> waiting;
  std::deque<InputEvent> later;
  for (const InputEvent& event : pending_) {
    const KeyCode key = event.key;
    // Down, up, down in one batch takes three frames. Once one event of a key waits, its later
    // ones must too, or they would overtake it.
    if (waiting.contains(key) || wentDown_.contains(key) || wentUp_.contains(key)) {
      waiting.insert(key);
      later.push_back(event);
      continue;
    }
    const bool down = event.kind == InputEvent::Kind::KeyDown;
    // A repeated down for a held key, or an up for one not held, is used up without effect.
    if (down && !held_.contains(key)) {
      held_.insert(key);
      wentDown_.insert(key);
    } else if (!down && held_.contains(key)) {
      held_.erase(key);
      wentUp_.insert(key);
    }
  }
  pending_ = std::move(later);
}

void KeyStates::Reset() {
  pending_.clear();
  held_.clear();
  wentDown_.clear();
  wentUp_.clear();
}

}  // namespace engine
