#include "engine/input/TouchTrackSource.h"

#include "engine/input/InputQueue.h"
#include "engine/scene/Time.h"

namespace engine {

void TouchTrackSource::Pump(InputQueue& queue) {
  const double now = Time::RealtimeSinceStartup() + Time::kTolerance;
  const auto& entries = track_.Entries();
  while (next_ < entries.size() && entries[next_].time <= now) {
    // Past it first: an event the queue refuses is reported once, not every frame.
    queue.Push(entries[next_++].event);
  }
}

}  // namespace engine
