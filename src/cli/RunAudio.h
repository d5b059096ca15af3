#pragma once

#include <memory>
#include <string>

namespace engine {
class NullAudioDevice;
class Player;
class SdlAudioDevice;
}  // namespace engine

namespace vesk::cli {

// Where a run's sound goes. Headless, the mix advances with the frames and
// an output file keeps what was heard; in a window it plays on the sound
// card, or, when none can be opened, is mixed and dropped as headless.
class RunAudio {
 public:
  RunAudio(engine::Player& player, bool window, const std::string& wavFile);
  ~RunAudio();
  RunAudio(const RunAudio&) = delete;
  RunAudio& operator=(const RunAudio&) = delete;

 private:
  std::unique_ptr<engine::SdlAudioDevice> speakers_;
  std::unique_ptr<engine::NullAudioDevice> silent_;
};

}  // namespace vesk::cli
