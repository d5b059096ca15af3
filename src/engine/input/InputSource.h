#pragma once

namespace engine {

class InputQueue;

// Something that feeds raw input: the window's event loop, a scripted touch
// track. Pumped at the start of every frame, before the frame's touches are
// made.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void Pump(InputQueue& queue) = 0;
};

}  // namespace engine
