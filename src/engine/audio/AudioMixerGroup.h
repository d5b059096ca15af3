#pragma once

#include <atomic>
#include <memory>
#include <string>

namespace engine {

// A bus that sources are routed to: its volume and mute apply to every
// source in it and in the groups below it. Volume and mute may be changed on
// the main thread while the mixer thread reads them.
class AudioMixerGroup {
 public:
  explicit AudioMixerGroup(std::string name, std::shared_ptr<const AudioMixerGroup> parent = {});

  const std::string& Name() const { return name_; }
  const std::shared_ptr<const AudioMixerGroup>& Parent() const { return parent_; }
  float Volume() const { return volume_.load(std::memory_order_relaxed); }
  // Throws std::invalid_argument outside 0 .. 1.
  void SetVolume(float volume);
  bool Mute() const { return mute_.load(std::memory_order_relaxed); }
  void SetMute(bool mute) { mute_.store(mute, std::memory_order_relaxed); }
  // The product of the volumes up to the top group; 0 when any is muted.
  float EffectiveGain() const;

 private:
  std::string name_;
  std::shared_ptr<const AudioMixerGroup> parent_;
  std::atomic<float> volume_{1.0f};
  std::atomic<bool> mute_{false};
};

}  // namespace engine
