#pragma once

#include "engine/scene/Behaviour.h"

namespace engine {

// The ears of the scene. Its pause holds every source that does not ignore
// it; its volume scales every source that does not ignore it. Both are
// global, as there is one listener to hear the mix. Main thread only.
class AudioListener : public Behaviour {
 public:
  static bool Pause();
  static void SetPause(bool paused);
  static float Volume();
  static void SetVolume(float volume);  // throws std::invalid_argument outside 0 .. 1
};

}  // namespace engine
