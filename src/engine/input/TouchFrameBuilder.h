#pragma once

#include <deque>
#include <limits>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/input/Touch.h"

namespace engine {

// Turns a stream of touch events into one set of touches a frame. A finger
// shows one phase a frame: moves within a frame add up, but a finger that
// began this frame moves or lifts in the next, and one that moved lifts in
// the next, so a quick tap is still a Began frame and an Ended frame.
// Fingers are listed in the order they began.
class TouchFrameBuilder {
 public:
  // A tap that begins this soon and this near after the last one ended
  // counts on from it.
  static constexpr double kMultiTapSeconds = 0.5;
  static constexpr float kMultiTapPixels = 40;

  void Add(const InputEvent& touchEvent) { pending_.push_back(touchEvent); }
  // The next frame's touches; `now` is the frame's real time in seconds.
  const std::vector<Touch>& NextFrame(double now);
  const std::vector<Touch>& Touches() const { return touches_; }
  void Reset();

 private:
  Touch* Find(int fingerId);
  // False when the event has to wait for the next frame.
  bool Apply(const InputEvent& event, double now);
  int TapCountFor(Vector2 position, double now) const;

  std::vector<Touch> touches_;
  std::deque<InputEvent> pending_;
  double lastTapEnd_ = -std::numeric_limits<double>::infinity();
  Vector2 lastTapPosition_;
  int lastTapCount_ = 0;
};

}  // namespace engine
