/*
 * Opens an SDL output whose callback fills SDL's buffer straight from the mixer and counts the
 * frames delivered. The constructor starts the audio subsystem, opens the device and unpauses it
 * last; the destructor undoes this in reverse. The mixer is held by reference and must outlive the
 * device.
 */
#include "engine/audio/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <span>
#include <stdexcept>

#include "engine/audio/AudioFormat.h"

namespace engine {
namespace {

constexpr Uint16 kBufferFrames = 1024;

[[noreturn]] void FailSdl(const std::string& what) {
  throw std::runtime_error(what + ": " + SDL_GetError());
}

}  // namespace

SdlAudioDevice::SdlAudioDevice(AudioMixer& mixer, const std::string& driver) : mixer_(mixer) {
  // SDL reads the hint while the subsystem starts, so it has to be set before that.
  if (!driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) FailSdl("cannot start SDL audio");
  SDL_AudioSpec wanted{};
  wanted.freq = AudioFormat::kSampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = AudioFormat::kChannels;
  wanted.samples = kBufferFrames;
  wanted.callback = [](void* self, Uint8* stream, int bytes) { Pull(self, stream, bytes); };
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts whatever the hardware wants from our format.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device_ == 0) {
    // The reason is copied before the shutdown, which could replace SDL's error text. The
    // destructor does not run when a constructor throws, so the subsystem is released here.
    const std::string reason = std::string("cannot open an SDL audio device: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    throw std::runtime_error(reason);
  }
  const char* current = SDL_GetCurrentAudioDriver();
  driver_ = current != nullptr ? current : "";
  // SDL opens devices paused; callbacks begin only here, once the members are set.
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudioDevice::~SdlAudioDevice() {
  // Closing waits for a running callback, so the mixer is not touched after.
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Pull(void* self, std::uint8_t* stream, int bytes) {
  auto* device = static_cast<SdlAudioDevice*>(self);
  // The buffer can be viewed as floats because the device was opened as AUDIO_F32SYS with no
  // format changes allowed.
  std::span<float> out(reinterpret_cast<float*>(stream),
                       static_cast<std::size_t>(bytes) / sizeof(float));
  device->mixer_.Mix(out);
  device->framesPulled_.fetch_add(out.size() / AudioFormat::kChannels);
}

}  // namespace engine
