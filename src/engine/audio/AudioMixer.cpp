/*
 * Keeps the playing voices in a vector behind one mutex and sums them into a buffer on request.
 * Mix clears the buffer, sends the voices that are not held to MixVoice, drops the finished ones
 * and limits the sum. MixVoice works out the gain ramp and the reading speed, then leaves the
 * samples to MixUnresampled or MixResampled, which add to the buffer and return the new position.
 * Find, TargetGains and these helpers take no lock: the caller must already hold it, and the mutex
 * is not recursive.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/audio/AudioFormat.h"
#include "engine/audio/VolumeCheck.h"

namespace engine {
namespace {

constexpr float kMaximumPitch = 3.0f;

void CheckSettings(const VoiceSettings& settings) {
  // Called for its range check alone; the value it returns is not needed here.
  CheckedVolume(settings.volume, "The volume of a voice");
  // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
  if (!(settings.pitch > 0.0f && settings.pitch <= kMaximumPitch)) {
    throw std::invalid_argument("The pitch of a voice must be above 0 and at most 3, not " +
                                std::to_string(settings.pitch));
  }
  if (!(settings.pan >= -1.0f && settings.pan <= 1.0f)) {
    throw std::invalid_argument("The pan of a voice must be between -1 and 1, not " +
                                std::to_string(settings.pan));
  }
}

// Above the threshold the level follows a tanh curve that meets the straight
// line with the same slope and never reaches full scale; NaN becomes silence.
void Limit(std::span<float> out) {
  constexpr float t = AudioMixer::kLimiterThreshold;
  constexpr float room = 1.0f - t;
  for (float& sample : out) {
    const float level = std::fabs(sample);
    if (level <= t) continue;
    if (std::isnan(level)) {
      sample = 0.0f;
      continue;
    }
    // With the threshold at 0.9 the room is 0.1, so a level of 1.0 becomes 0.9 + 0.1 * tanh(1),
    // about 0.976. The sign is put back last because the curve works on the absolute level.
    sample = std::copysign(t + room * std::tanh((level - t) / room), sample);
  }
}

}  // namespace

AudioMixer& AudioMixer::Main() {
  static AudioMixer* mixer = new AudioMixer();  // outlives any device thread at exit
  return *mixer;
}

AudioMixer::VoiceId AudioMixer::Play(std::shared_ptr<const DecodedAudio> audio,
                                     const VoiceSettings& settings, double startSeconds) {
  if (!audio) throw std::invalid_argument("A voice needs audio to play.");
  // All checks run before the lock is taken and a voice is added, so a throw leaves the mixer as
  // it was.
  CheckSettings(settings);
  if (!(startSeconds >= 0) || !std::isfinite(startSeconds)) {
    throw std::invalid_argument("A voice cannot start at " + std::to_string(startSeconds) + " s.");
  }
  std::lock_guard lock(mutex_);
  Voice voice;
  // Ids count up from 1, which leaves 0 free for callers to mean "no voice".
  voice.id = nextId_++;
  // Seconds become frames of the clip's own rate: 1.5 s at 44100 Hz is frame 66150. This must be
  // read before the audio pointer is moved away on the next line.
  voice.position = startSeconds * audio->SampleRate();
  voice.audio = std::move(audio);
  voice.settings = settings;
  voices_.push_back(std::move(voice));
  return voices_.back().id;
}

void AudioMixer::Configure(VoiceId id, const VoiceSettings& settings) {
  CheckSettings(settings);
  std::lock_guard lock(mutex_);
  if (Voice* voice = Find(id)) voice->settings = settings;
}

void AudioMixer::Stop(VoiceId id) {
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [id](const Voice& voice) { return voice.id == id; });
}

void AudioMixer::SetPaused(VoiceId id, bool paused) {
  std::lock_guard lock(mutex_);
  if (Voice* voice = Find(id)) voice->paused = paused;
}

VoiceState AudioMixer::State(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* voice = Find(id);
  if (voice == nullptr) return VoiceState::Gone;
  // The voice's own pause is reported ahead of the listener's, so a voice held by both counts as
  // Paused and will not resume when the listener does.
  if (voice->paused) return VoiceState::Paused;
  // Reads the field directly, since calling ListenerPaused() here would lock the mutex a second
  // time.
  if (listenerPaused_ && !voice->settings.ignoreListenerPause) return VoiceState::ListenerPaused;
  return VoiceState::Playing;
}

double AudioMixer::PositionSeconds(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* voice = Find(id);
  return voice == nullptr ? 0.0 : voice->position / voice->audio->SampleRate();
}

void AudioMixer::SetPositionSeconds(VoiceId id, double seconds) {
  if (!(seconds >= 0) || !std::isfinite(seconds)) {
    throw std::invalid_argument("A voice cannot be moved to " + std::to_string(seconds) + " s.");
  }
  std::lock_guard lock(mutex_);
  // The position is not compared with the clip's length here; MixVoice wraps or ends a voice that
  // was moved past the end.
  if (Voice* voice = Find(id)) voice->position = seconds * voice->audio->SampleRate();
}

std::size_t AudioMixer::VoiceCount() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

void AudioMixer::StopAll() {
  std::lock_guard lock(mutex_);
  voices_.clear();
}

void AudioMixer::SetListenerPaused(bool paused) {
  std::lock_guard lock(mutex_);
  listenerPaused_ = paused;
}

bool AudioMixer::ListenerPaused() const {
  std::lock_guard lock(mutex_);
  return listenerPaused_;
}

void AudioMixer::SetListenerVolume(float volume) {
  CheckedVolume(volume, "The listener volume");
  std::lock_guard lock(mutex_);
  listenerVolume_ = volume;
}

float AudioMixer::ListenerVolume() const {
  std::lock_guard lock(mutex_);
  return listenerVolume_;
}

void AudioMixer::Mix(std::span<float> out) {
  if (out.size() % AudioFormat::kChannels != 0) {
    throw std::invalid_argument("The mix is stereo: its buffer must hold whole frames.");
  }
  // The voices add to what the buffer holds, so it has to start at zero.
  std::fill(out.begin(), out.end(), 0.0f);
  const std::size_t frames = out.size() / AudioFormat::kChannels;
  std::lock_guard lock(mutex_);
  for (Voice& voice : voices_) {
    // A held voice is skipped whole: its position and last gains stay put, and it carries on from
    // there when released.
    if (voice.paused || (listenerPaused_ && !voice.settings.ignoreListenerPause)) continue;
    MixVoice(voice, out.data(), frames);
  }
  // Finished voices are only marked during the loop and removed after it, because erasing inside
  // would upset the iteration. From here on their ids report Gone.
  std::erase_if(voices_, [](const Voice& voice) { return voice.finished; });
  // Limiting works on the complete sum, since voices that are quiet alone can still exceed full
  // scale together.
  Limit(out);
  framesMixed_ += frames;
}

std::uint64_t AudioMixer::FramesMixed() const {
  std::lock_guard lock(mutex_);
  return framesMixed_;
}

void AudioMixer::Reset() {
  std::lock_guard lock(mutex_);
  // The id counter and the count of mixed frames carry on, so an id from before the reset cannot
  // match a voice started later.
  voices_.clear();
  listenerPaused_ = false;
  listenerVolume_ = 1.0f;
}

AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
  auto found = std::find_if(voices_.begin(), voices_.end(),
                            [id](const Voice& voice) { return voice.id == id; });
  return found == voices_.end() ? nullptr : &*found;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const {
  // Shares the search of the other overload; the cast is harmless because that search modifies
  // nothing.
  return const_cast<AudioMixer*>(this)->Find(id);
}

void AudioMixer::TargetGains(const Voice& voice, float& left, float& right) const {
  const VoiceSettings& s = voice.settings;
  float gain = s.mute ? 0.0f : s.volume;
  // The group is read afresh for each block through its atomics, so its volume and mute take
  // effect without a call to Configure.
  if (s.group) gain *= s.group->EffectiveGain();
  if (!s.ignoreListenerVolume) gain *= listenerVolume_;
  // Panning only lowers the far side and never raises the near one. A gain of 0.2 with pan 0.5
  // gives 0.1 on the left and 0.2 on the right; at pan 0 both sides keep the full gain.
  left = gain * std::min(1.0f, 1.0f - s.pan);
  right = gain * std::min(1.0f, 1.0f + s.pan);
}

// The gain moves in equal steps from where the last block left it to this
// block's target, so a volume change is a short ramp, never a step.
void AudioMixer::MixVoice(Voice& voice, float* out, std::size_t frames) const {
  const DecodedAudio& audio = *voice.audio;
  const std::size_t length = audio.Frames();
  // Leaving here also keeps the ramp below from dividing by zero frames. An empty clip ends at
  // once, even when it loops.
  if (length == 0 || frames == 0) {
    voice.finished = length == 0;
    return;
  }
  float targetLeft, targetRight;
  TargetGains(voice, targetLeft, targetRight);
  // The first block starts at its target gain, as there is no earlier level to glide from and a
  // ramp from 0 would soften the clip's attack.
  if (!voice.mixedBefore) {
    voice.gainLeft = targetLeft;
    voice.gainRight = targetRight;
    voice.mixedBefore = true;
  }
  // Going from 0.2 to 0.8 over 480 frames gives a step of 0.00125: the first frame plays at
  // 0.20125 and the last at 0.8.
  const float stepLeft = (targetLeft - voice.gainLeft) / static_cast<float>(frames);
  const float stepRight = (targetRight - voice.gainRight) / static_cast<float>(frames);
  const bool loop = voice.settings.loop;
  // Clip frames to advance per output frame: a 44100 Hz clip at pitch 1 moves by 0.91875.
  const double step =
      static_cast<double>(audio.SampleRate()) / AudioFormat::kSampleRate * voice.settings.pitch;
  const double end = static_cast<double>(length);
  double position = voice.position;
  if (position >= end && !loop) {
    voice.finished = true;
    return;
  }
  // Brings a start beyond the end back into the clip, so position 250 in a 100-frame loop becomes
  // 50. Both mixing helpers rely on a position below the length.
  if (loop && position >= end) position = std::fmod(position, end);

  const Ramp ramp{voice.gainLeft, stepLeft, voice.gainRight, stepRight};
  // The plain copy needs a whole starting frame as well as a step of 1; a fractional position left
  // by an earlier pitch still has to be blended. A 24000 Hz clip at pitch 2 also has a step of 1
  // and qualifies.
  if (step == 1.0 && position == std::floor(position)) {
    position = MixUnresampled(voice, out, frames, ramp, static_cast<std::size_t>(position));
  } else {
    position = MixResampled(voice, out, frames, ramp, position, step);
  }
  // Stores the exact target rather than the ramp's last value, so rounding does not carry into the
  // next block.
  voice.gainLeft = targetLeft;
  voice.gainRight = targetRight;
  voice.position = position;
}

// Steps through the clip at any rate, blending neighbouring frames.
double AudioMixer::MixResampled(Voice& voice, float* out, std::size_t frames, const Ramp& ramp,
                                double position, double step) {
  const DecodedAudio& audio = *voice.audio;
  const std::size_t length = audio.Frames();
  const float* samples = audio.Samples().data();
  const bool stereo = audio.Channels() == 2;
  const bool loop = voice.settings.loop;
  const double end = static_cast<double>(length);
  for (std::size_t i = 0; i < frames; ++i) {
    // From the start of the ramp rather than summed up, so no rounding piles up.
    const float at = static_cast<float>(i + 1);
    const float gainLeft = ramp.startLeft + ramp.stepLeft * at;
    const float gainRight = ramp.startRight + ramp.stepRight * at;
    const std::size_t index = static_cast<std::size_t>(position);
    const float fraction = static_cast<float>(position - static_cast<double>(index));
    std::size_t next = index + 1;
    // The last frame has no successor: a loop blends it into frame 0 for a seamless join, while a
    // single play blends it with itself.
    if (next >= length) next = loop ? 0 : index;
    float left, right;
    if (stereo) {
      const float* a = samples + 2 * index;
      const float* b = samples + 2 * next;
      left = a[0] + (b[0] - a[0]) * fraction;
      right = a[1] + (b[1] - a[1]) * fraction;
    } else {
      left = right = samples[index] + (samples[next] - samples[index]) * fraction;
    }
    out[2 * i] += left * gainLeft;
    out[2 * i + 1] += right * gainRight;
    position += step;
    if (position >= end) {
      if (!loop) {
        voice.finished = true;
        break;
      }
      // The remainder is used because one step can pass a very short clip more than once: in a
      // 2-frame clip, position 1 plus a step of 3 is 4, which wraps to 0.
      position = std::fmod(position, end);
    }
  }
  return position;
}

// The clip's own rate at pitch 1: frame for frame, in runs up to the clip's
// end, with nothing in the inner loops but the ramp and the sum.
double AudioMixer::MixUnresampled(Voice& voice, float* out, std::size_t frames, const Ramp& ramp,
                                  std::size_t index) {
  const DecodedAudio& audio = *voice.audio;
  const std::size_t length = audio.Frames();
  const float* samples = audio.Samples().data();
  const bool stereo = audio.Channels() == 2;
  std::size_t i = 0;
  while (i < frames) {
    // Each run stops at the end of the block or of the clip, whichever is nearer. With a looping
    // 100-frame clip at index 90 and 30 frames to fill, the runs are 10 and 20, and the index ends
    // at 20.
    const std::size_t run = std::min(frames - i, length - index);
    float* to = out + 2 * i;
    // Counted from the start of the block, not of the run, so the gain ramp continues unbroken
    // across a loop.
    const float first = static_cast<float>(i + 1);
    if (stereo) {
      const float* from = samples + 2 * index;
      for (std::size_t k = 0; k < run; ++k) {
        const float at = first + static_cast<float>(k);
        to[2 * k] += from[2 * k] * (ramp.startLeft + ramp.stepLeft * at);
        to[2 * k + 1] += from[2 * k + 1] * (ramp.startRight + ramp.stepRight * at);
      }
    } else {
      const float* from = samples + index;
      for (std::size_t k = 0; k < run; ++k) {
        const float at = first + static_cast<float>(k);
        to[2 * k] += from[k] * (ramp.startLeft + ramp.stepLeft * at);
        to[2 * k + 1] += from[k] * (ramp.startRight + ramp.stepRight * at);
      }
    }
    i += run;
    index += run;
    if (index == length) {
      if (!voice.settings.loop) {
        voice.finished = true;
        break;
      }
      index = 0;
    }
  }
  return static_cast<double>(index);
}

}  // namespace engine
