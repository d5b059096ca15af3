#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/audio/AudioMixer.h"

namespace engine {

// The windowed output: an SDL audio device at 48 kHz stereo float whose
// callback pulls the mix on SDL's audio thread. Open and close on the main
// thread; the mixer's lock is the one hand-over between the two threads.
class SdlAudioDevice {
 public:
  // Opens and starts the default device of `driver` (SDL's choice when
  // empty). Throws std::runtime_error with SDL's reason when it cannot.
  explicit SdlAudioDevice(AudioMixer& mixer, const std::string& driver = {});
  ~SdlAudioDevice();
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  // Frames the device has pulled so far; readable from any thread.
  std::uint64_t FramesPulled() const { return framesPulled_.load(); }
  // The driver SDL opened.
  const std::string& Driver() const { return driver_; }

 private:
  static void Pull(void* self, std::uint8_t* stream, int bytes);

  AudioMixer& mixer_;
  std::string driver_;
  std::uint32_t device_ = 0;
  std::atomic<std::uint64_t> framesPulled_{0};
};

}  // namespace engine
