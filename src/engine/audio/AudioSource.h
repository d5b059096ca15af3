#pragma once

#include <memory>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {

// Plays a clip through the engine's mixer as a 2-D sound: volume, pitch,
// stereo pan, looping, muting, a mixer group, and whether the listener's
// pause and volume apply to it. Changes reach a playing sound at once.
// Disabling or destroying the source stops its sound. Main thread only.
class AudioSource : public Behaviour {
 public:
  AudioSource() = default;
  // Copies the settings and the clip; the copy is not playing.
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  Ref<AudioClip> Clip() const { return clip_; }
  // A different clip stops what is playing.
  void SetClip(Ref<AudioClip> clip);

  // Starts the clip from the beginning (or from Time()), decoding it first if
  // needed. Nothing happens without a clip; a disabled source warns and does
  // not play. Throws AudioDecodeError for a clip that cannot be decoded.
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  // Playing and not paused (by itself or by the listener).
  bool IsPlaying() const;
  // Held by the listener's pause, and playing once it ends.
  bool IsHeldByListenerPause() const;
  // Seconds into the clip.
  double Time() const;
  void SetTime(double seconds);

  float Volume() const { return settings_.volume; }
  void SetVolume(float volume);  // throws std::invalid_argument outside 0 .. 1
  float Pitch() const { return settings_.pitch; }
  void SetPitch(float pitch);  // throws std::invalid_argument outside (0, 3]
  float PanStereo() const { return settings_.pan; }
  void SetPanStereo(float pan);  // throws std::invalid_argument outside -1 .. 1
  bool Loop() const { return settings_.loop; }
  void SetLoop(bool loop);
  bool Mute() const { return settings_.mute; }
  void SetMute(bool mute);
  bool IgnoreListenerPause() const { return settings_.ignoreListenerPause; }
  void SetIgnoreListenerPause(bool ignore);
  bool IgnoreListenerVolume() const { return settings_.ignoreListenerVolume; }
  void SetIgnoreListenerVolume(bool ignore);
  std::shared_ptr<const AudioMixerGroup> OutputAudioMixerGroup() const { return settings_.group; }
  void SetOutputAudioMixerGroup(std::shared_ptr<const AudioMixerGroup> group);
  // 0 (most important) .. 256; kept for the sound code that ranks sources.
  int Priority() const { return priority_; }
  void SetPriority(int priority);  // throws std::invalid_argument outside 0 .. 256
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Apply(const VoiceSettings& settings);

  Ref<AudioClip> clip_;
  VoiceSettings settings_;
  int priority_ = 128;
  bool playOnAwake_ = true;
  double startTime_ = 0;  // where the next Play starts
  AudioMixer::VoiceId voice_ = 0;
};

}  // namespace engine
