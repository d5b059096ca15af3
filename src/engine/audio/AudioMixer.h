#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "engine/audio/DecodedAudio.h"
#include "engine/audio/VoiceSettings.h"
#include "engine/audio/VoiceState.h"

namespace engine {

// The software mixer: sums its voices into interleaved stereo at 48 kHz,
// resampling each clip from its own rate and pitch, and keeps the sum out of
// clipping. Volume changes glide over one mixed block, so no step is heard.
//
// Thread-safe: the main thread starts and changes voices while an output
// device's thread calls Mix; one lock guards the voices.
class AudioMixer {
 public:
  using VoiceId = std::uint64_t;

  // Level above which the sum is bent smoothly towards full scale.
  static constexpr float kLimiterThreshold = 0.9f;

  AudioMixer() = default;
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // The engine's one mixer, which sources and listeners play through.
  static AudioMixer& Main();

  // Starts a voice `startSeconds` into the audio. Throws
  // std::invalid_argument for null audio or settings out of range.
  VoiceId Play(std::shared_ptr<const DecodedAudio> audio, const VoiceSettings& settings,
               double startSeconds = 0);
  // Ids of voices that are gone are ignored.
  void Configure(VoiceId id, const VoiceSettings& settings);
  void Stop(VoiceId id);
  void SetPaused(VoiceId id, bool paused);
  VoiceState State(VoiceId id) const;
  double PositionSeconds(VoiceId id) const;
  void SetPositionSeconds(VoiceId id, double seconds);
  std::size_t VoiceCount() const;
  void StopAll();

  // While the listener is paused, voices that do not ignore it hold still.
  void SetListenerPaused(bool paused);
  bool ListenerPaused() const;
  void SetListenerVolume(float volume);  // 0 .. 1
  float ListenerVolume() const;

  // Fills `out` (interleaved stereo, whole frames) with the next stretch of
  // the mix and moves every playing voice on by as much.
  void Mix(std::span<float> out);
  // Frames mixed since the mixer was made.
  std::uint64_t FramesMixed() const;

  // Stops every voice and restores the listener.
  void Reset();

 private:
  struct Voice {
    VoiceId id;
    std::shared_ptr<const DecodedAudio> audio;
    VoiceSettings settings;
    double position = 0;  // in frames of the clip
    bool paused = false;
    bool mixedBefore = false;
    float gainLeft = 0, gainRight = 0;  // reached at the end of the last block
    bool finished = false;
  };

  // A gain ramp over one block: frame i (from 0) plays at start + step * (i + 1).
  struct Ramp {
    float startLeft, stepLeft, startRight, stepRight;
  };

  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;
  void MixVoice(Voice& voice, float* out, std::size_t frames) const;
  void TargetGains(const Voice& voice, float& left, float& right) const;
  // Both return the voice's next position, in frames of its clip.
  static double MixResampled(Voice& voice, float* out, std::size_t frames, const Ramp& ramp,
                             double position, double step);
  static double MixUnresampled(Voice& voice, float* out, std::size_t frames, const Ramp& ramp,
                               std::size_t index);

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  VoiceId nextId_ = 1;
  bool listenerPaused_ = false;
  float listenerVolume_ = 1.0f;
  std::uint64_t framesMixed_ = 0;
};

}  // namespace engine
