/*
 * Combines a group's volume and mute with those of its ancestors. The parent is set only at
 * construction, so a chain cannot loop back and the walk upwards ends.
 */
#include "engine/audio/AudioMixerGroup.h"

#include "engine/audio/VolumeCheck.h"

namespace engine {

AudioMixerGroup::AudioMixerGroup(std::string name, std::shared_ptr<const AudioMixerGroup> parent)
    : name_(std::move(name)), parent_(std::move(parent)) {}

void AudioMixerGroup::SetVolume(float volume) {
  volume_.store(CheckedVolume(volume, "The volume of mixer group '" + name_ + "'"),
                std::memory_order_relaxed);
}

float AudioMixerGroup::EffectiveGain() const {
  float gain = 1.0f;
  for (const AudioMixerGroup* group = this; group != nullptr; group = group->parent_.get()) {
    // One muted group silences everything below it, whatever the remaining volumes are.
    if (group->Mute()) return 0.0f;
    gain *= group->Volume();
  }
  return gain;
}

}  // namespace engine
