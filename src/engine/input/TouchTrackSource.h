#pragma once

#include <cstddef>

#include "engine/input/InputSource.h"
#include "engine/input/TouchTrack.h"

namespace engine {

// Plays a touch track into the input queue: each frame, every event whose
// time has come by the frame's real time (Time::RealtimeSinceStartup).
class TouchTrackSource : public InputSource {
 public:
  explicit TouchTrackSource(TouchTrack track) : track_(std::move(track)) {}

  void Pump(InputQueue& queue) override;
  bool Finished() const { return next_ >= track_.Entries().size(); }

 private:
  TouchTrack track_;
  std::size_t next_ = 0;
};

}  // namespace engine
