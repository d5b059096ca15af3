/*
 * Connects a scene component to a voice in the main mixer. The source owns the settings and the id
 * of its current voice; Play loads the decoded clip and starts a voice with them, and later
 * changes go through Apply to both the stored settings and that voice. An id of 0, or one whose
 * voice has ended, is ignored by the mixer, so most methods need not check whether anything is
 * playing.
 */
#include "engine/audio/AudioSource.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/audio/AudioClipData.h"
#include "engine/audio/VolumeCheck.h"
#include "engine/core/Console.h"

namespace engine {
namespace {

constexpr int kLowestPriority = 256;

}  // namespace

// The voice id and start time are left at their defaults of 0, so the copy cannot stop or alter
// the original's sound.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other),
      clip_(other.clip_),
      settings_(other.settings_),
      priority_(other.priority_),
      playOnAwake_(other.playOnAwake_) {}

AudioSource::~AudioSource() { AudioMixer::Main().Stop(voice_); }

void AudioSource::SetClip(Ref<AudioClip> clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::Play() {
  if (!IsActiveAndEnabled()) {
    Console::Warning("Can not play a disabled audio source");
    return;
  }
  AudioMixer& mixer = AudioMixer::Main();
  // The old voice is stopped and its id cleared before the clip is loaded, so a decoding error
  // leaves the source silent with no stale id.
  mixer.Stop(voice_);
  voice_ = 0;
  // The start time is used up by this call, so a later Play begins at 0 unless SetTime is called
  // again.
  const double start = std::exchange(startTime_, 0.0);
  if (!clip_) return;
  voice_ = mixer.Play(AudioClipData::Load(*clip_), settings_, start);
}

void AudioSource::Stop() {
  AudioMixer::Main().Stop(voice_);
  voice_ = 0;
  startTime_ = 0;
}

// Affects the current voice only; a later Play starts a new voice that is not paused.
void AudioSource::Pause() { AudioMixer::Main().SetPaused(voice_, true); }

void AudioSource::UnPause() { AudioMixer::Main().SetPaused(voice_, false); }

bool AudioSource::IsPlaying() const {
  return AudioMixer::Main().State(voice_) == VoiceState::Playing;
}

bool AudioSource::IsHeldByListenerPause() const {
  return AudioMixer::Main().State(voice_) == VoiceState::ListenerPaused;
}

double AudioSource::Time() const {
  AudioMixer& mixer = AudioMixer::Main();
  // Without a voice this is the time set for the next Play. After a clip has run out it reads 0,
  // since Play cleared the start time.
  return mixer.State(voice_) == VoiceState::Gone ? startTime_ : mixer.PositionSeconds(voice_);
}

void AudioSource::SetTime(double seconds) {
  if (!(seconds >= 0) || !std::isfinite(seconds)) {
    throw std::invalid_argument("An audio source cannot be set to " + std::to_string(seconds) +
                                " s.");
  }
  AudioMixer& mixer = AudioMixer::Main();
  if (mixer.State(voice_) == VoiceState::Gone) {
    startTime_ = seconds;
  } else {
    mixer.SetPositionSeconds(voice_, seconds);
  }
}

void AudioSource::SetVolume(float volume) {
  // The setters change a copy and hand it to Apply, so a rejected value leaves the current
  // settings untouched.
  VoiceSettings settings = settings_;
  settings.volume = CheckedVolume(volume, "The volume of audio source '" + Name() + "'");
  Apply(settings);
}

void AudioSource::SetPitch(float pitch) {
  if (!(pitch > 0.0f && pitch <= 3.0f)) {
    throw std::invalid_argument("The pitch of audio source '" + Name() +
                                "' must be above 0 and at most 3, not " + std::to_string(pitch));
  }
  VoiceSettings settings = settings_;
  settings.pitch = pitch;
  Apply(settings);
}

void AudioSource::SetPanStereo(float pan) {
  if (!(pan >= -1.0f && pan <= 1.0f)) {
    throw std::invalid_argument("The pan of audio source '" + Name() +
                                "' must be between -1 and 1, not " + std::to_string(pan));
  }
  VoiceSettings settings = settings_;
  settings.pan = pan;
  Apply(settings);
}

void AudioSource::SetLoop(bool loop) {
  VoiceSettings settings = settings_;
  settings.loop = loop;
  Apply(settings);
}

void AudioSource::SetMute(bool mute) {
  VoiceSettings settings = settings_;
  settings.mute = mute;
  Apply(settings);
}

void AudioSource::SetIgnoreListenerPause(bool ignore) {
  VoiceSettings settings = settings_;
  settings.ignoreListenerPause = ignore;
  Apply(settings);
}

void AudioSource::SetIgnoreListenerVolume(bool ignore) {
  VoiceSettings settings = settings_;
  settings.ignoreListenerVolume = ignore;
  Apply(settings);
}

void AudioSource::SetOutputAudioMixerGroup(std::shared_ptr<const AudioMixerGroup> group) {
  VoiceSettings settings = settings_;
  settings.group = std::move(group);
  Apply(settings);
}

void AudioSource::SetPriority(int priority) {
  if (priority < 0 || priority > kLowestPriority) {
    throw std::invalid_argument("The priority of audio source '" + Name() +
                                "' must be between 0 and 256, not " + std::to_string(priority));
  }
  priority_ = priority;
}

void AudioSource::OnEnable() {
  if (playOnAwake_ && clip_) Play();
}

// Stop also clears the start time, so a source that is enabled again plays from the beginning.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Apply(const VoiceSettings& settings) {
  // Stored even when no voice exists, so that the next Play starts with these settings.
  settings_ = settings;
  AudioMixer::Main().Configure(voice_, settings_);
}

}  // namespace engine
