/*
 * Turns elapsed time into a number of frames, pulls that many from the mixer in blocks, and hands
 * each block to the optional file and the optional capture buffer. Time comes from direct calls to
 * Advance or from a render hook that AttachTo puts on a player. The running totals of nanoseconds
 * and frames mixed carry over between calls.
 */
#include "engine/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/audio/AudioFormat.h"
#include "engine/audio/WavFileWriter.h"
#include "engine/scene/Player.h"
#include "engine/scene/Time.h"

namespace engine {
namespace {

constexpr std::uint64_t kBlockFrames = 4096;

// Frames in a span of whole nanoseconds (48000 / 1e9 = 6 / 125000), to the
// nearest frame: thirty steps of a thirtieth of a second are one second.
std::uint64_t FramesIn(std::int64_t nanoseconds) {
  // Adding half the divisor rounds to nearest: 33333333 ns gives 200062498 / 125000 = 1600 frames.
  return (static_cast<std::uint64_t>(nanoseconds) * 6 + 62500) / 125000;
}

}  // namespace

NullAudioDevice::NullAudioDevice(AudioMixer& mixer) : NullAudioDevice(mixer, Options{}) {}

NullAudioDevice::NullAudioDevice(AudioMixer& mixer, const Options& options)
    : mixer_(mixer), capture_(options.capture) {
  if (!options.wavFile.empty()) file_ = std::make_unique<WavFileWriter>(options.wavFile);
}

NullAudioDevice::~NullAudioDevice() { Detach(); }

void NullAudioDevice::Advance(double seconds) {
  // Written as a negated comparison so that NaN is refused too.
  if (!(seconds >= 0) || !std::isfinite(seconds)) {
    throw std::invalid_argument("The audio cannot advance by " + std::to_string(seconds) + " s.");
  }
  nanoseconds_ += std::llround(seconds * 1e9);
  // The frames due come from the total time, not from this step, so the rounding of single steps
  // never adds up.
  std::uint64_t due = FramesIn(nanoseconds_) - framesMixed_;
  while (due > 0) {
    const std::uint64_t frames = std::min(due, kBlockFrames);
    block_.resize(frames * AudioFormat::kChannels);
    mixer_.Mix(block_);
    if (file_) file_->Write(block_);
    if (capture_) captured_.insert(captured_.end(), block_.begin(), block_.end());
    framesMixed_ += frames;
    due -= frames;
  }
}

void NullAudioDevice::AttachTo(Player& player) {
  // Dropping the earlier hook first keeps one device from being advanced by two hooks.
  Detach();
  player_ = &player;
  hook_ = player.AddHook(PlayerPhase::Render, [this] { Advance(Time::UnscaledDeltaTime()); });
}

void NullAudioDevice::Detach() {
  // The stored pointer is only compared until it proves to be the current player; otherwise it is
  // forgotten without being dereferenced.
  if (player_ != nullptr && Player::Current() == player_) player_->RemoveHook(hook_);
  player_ = nullptr;
}

}  // namespace engine
