/*
 * Chooses and owns one audio device for a run: the speakers, or a silent device attached to the
 * player.
 */
#include "cli/RunAudio.h"

#include <exception>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/sdl/SdlAudioDevice.h"
#include "engine/core/Console.h"

namespace vesk::cli {

RunAudio::RunAudio(engine::Player& player, bool window, const std::string& wavFile) {
  // A requested file goes to the silent device even in a window. If the speakers fail, control
  // falls through to it as well.
  if (window && wavFile.empty()) {
    try {
      speakers_ = std::make_unique<engine::SdlAudioDevice>(engine::AudioMixer::Main());
      return;
    } catch (const std::exception& error) {
      engine::Console::Warning(std::string("no sound: ") + error.what());
    }
  }
  silent_ = std::make_unique<engine::NullAudioDevice>(
      engine::AudioMixer::Main(), engine::NullAudioDevice::Options{.wavFile = wavFile});
  silent_->AttachTo(player);
}

RunAudio::~RunAudio() = default;

}  // namespace vesk::cli
