#pragma once

#include <memory>

#include "engine/audio/AudioMixerGroup.h"

namespace engine {

// How the mixer plays one voice. Volume 0 .. 1; pitch above 0 up to 3 (a
// rate factor: 2 is an octave up and twice as fast); pan -1 (left) .. 1
// (right), 0 plays both sides at full level.
struct VoiceSettings {
  float volume = 1.0f;
  float pitch = 1.0f;
  float pan = 0.0f;
  bool loop = false;
  bool mute = false;
  bool ignoreListenerPause = false;
  bool ignoreListenerVolume = false;
  std::shared_ptr<const AudioMixerGroup> group;
};

}  // namespace engine
