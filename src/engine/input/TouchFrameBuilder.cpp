/*
 * Applies pending touch events to the touches carried over from the last frame, and keeps for
 * later those that would give a finger a second phase. NextFrame first drops finished touches and
 * resets the others to Stationary, then offers the events in order to Apply. Apply relies on that
 * reset: Stationary means the finger has not changed yet this frame. Lifts are remembered so that
 * a following touch can be counted as a multiple tap.
 */
#include "engine/input/TouchFrameBuilder.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace engine {
namespace {

bool IsOver(TouchPhase phase) {
  return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

}  // namespace

const std::vector<Touch>& TouchFrameBuilder::NextFrame(double now) {
  // Ended and Canceled touches were visible for one frame; removing them first lets a waiting
  // TouchDown reuse the finger id.
  std::erase_if(touches_, [](const Touch& touch) { return IsOver(touch.phase); });
  for (Touch& touch : touches_) {
    touch.phase = TouchPhase::Stationary;
    touch.deltaPosition = {};
  }
  // Once one event of a finger waits, its later ones wait too, in order.
  std::set<int> waiting;
  std::deque<InputEvent> later;
  for (const InputEvent& event : pending_) {
    if (waiting.contains(event.fingerId) || !Apply(event, now)) {
      waiting.insert(event.fingerId);
      later.push_back(event);
    }
  }
  pending_ = std::move(later);
  return touches_;
}

void TouchFrameBuilder::Reset() {
  touches_.clear();
  pending_.clear();
  // Minus infinity makes the elapsed time infinite, so the next tap counts as 1.
  lastTapEnd_ = -std::numeric_limits<double>::infinity();
  lastTapCount_ = 0;
}

// The pointer goes into touches_, so it is invalid once a touch is added or removed.
Touch* TouchFrameBuilder::Find(int fingerId) {
  auto found = std::find_if(touches_.begin(), touches_.end(),
                            [fingerId](const Touch& touch) { return touch.fingerId == fingerId; });
  return found == touches_.end() ? nullptr : &*found;
}

bool TouchFrameBuilder::Apply(const InputEvent& event, double now) {
  Touch* touch = Find(event.fingerId);
  switch (event.kind) {
    case InputEvent::Kind::TouchDown:
      if (touch != nullptr) return false;  // its last life ends this frame
      touches_.push_back({event.fingerId,
                          TouchPhase::Began,
                          event.position,
                          {},
                          TapCountFor(event.position, now)});
      return true;
    case InputEvent::Kind::TouchMove:
      if (touch == nullptr) return true;  // the queue lets no such event through
      // Began must stay visible for its frame, so a move right after it waits.
      if (touch->phase != TouchPhase::Stationary && touch->phase != TouchPhase::Moved) return false;
      touch->phase = TouchPhase::Moved;
      // Moves add up: from x 540 to 560 and then 570 the delta is 20 + 10 = 30.
      touch->deltaPosition = touch->deltaPosition + (event.position - touch->position);
      touch->position = event.position;
      return true;
    case InputEvent::Kind::TouchUp:
    case InputEvent::Kind::TouchCancel: {
      if (touch == nullptr) return true;
      // Stricter than for moves: a lift after a move in the same frame waits, so that Moved is
      // seen before Ended.
      if (touch->phase != TouchPhase::Stationary) return false;
      const bool ended = event.kind == InputEvent::Kind::TouchUp;
      touch->phase = ended ? TouchPhase::Ended : TouchPhase::Canceled;
      touch->deltaPosition = event.position - touch->position;
      touch->position = event.position;
      // A cancelled touch leaves the tap memory alone.
      if (ended) {
        lastTapEnd_ = now;
        lastTapPosition_ = event.position;
        lastTapCount_ = touch->tapCount;
      }
      return true;
    }
    default:
      return true;
  }
}

int TouchFrameBuilder::TapCountFor(Vector2 position, double now) const {
  const Vector2 offset = position - lastTapPosition_;
  const bool near = std::hypot(offset.x, offset.y) <= kMultiTapPixels;
  // Measured from the previous lift: after a first tap, a touch 0.3 s later and 30 pixels away
  // gets 2, while one 0.6 s later gets 1.
  return (now - lastTapEnd_ <= kMultiTapSeconds && near) ? lastTapCount_ + 1 : 1;
}

}  // namespace engine
