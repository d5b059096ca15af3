#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/audio/AudioMixer.h"

namespace engine {

class Player;
class WavFileWriter;

// The headless output: nothing is played, the mix advances with the frame
// time on the player's clock, so a run on the manual clock is reproducible.
// What was mixed can be kept in memory and written to a WAV file. Main
// thread only.
class NullAudioDevice {
 public:
  struct Options {
    std::filesystem::path wavFile;  // empty: no file
    bool capture = false;           // keep the mixed samples in Captured()
  };

  // Throws std::runtime_error when the WAV file cannot be created.
  explicit NullAudioDevice(AudioMixer& mixer);
  NullAudioDevice(AudioMixer& mixer, const Options& options);
  ~NullAudioDevice();
  NullAudioDevice(const NullAudioDevice&) = delete;
  NullAudioDevice& operator=(const NullAudioDevice&) = delete;

  // Mixes `seconds` more, rounded to whole frames without drift over many
  // calls. Throws std::invalid_argument for a negative or endless length.
  void Advance(double seconds);
  // Every frame of `player`, after its updates, mixes the frame's unscaled
  // length (real time: the mix plays on while the time scale is 0).
  void AttachTo(Player& player);
  void Detach();

  std::uint64_t FramesMixed() const { return framesMixed_; }
  // Interleaved stereo samples mixed since the start (or the last clear).
  const std::vector<float>& Captured() const { return captured_; }
  void ClearCaptured() { captured_.clear(); }

 private:
  AudioMixer& mixer_;
  std::unique_ptr<WavFileWriter> file_;
  bool capture_;
  std::vector<float> captured_;
  std::vector<float> block_;
  std::int64_t nanoseconds_ = 0;
  std::uint64_t framesMixed_ = 0;
  Player* player_ = nullptr;
  int hook_ = 0;
};

}  // namespace engine
