/*
 * Binds clips, audio sources and the listener into the `engine` table. List hands out one function
 * per class, and each of them, when run with a LuaState, chains the class and its members onto
 * state.Engine(). Clip members go through AudioClipData, which decodes a clip when its sound is
 * asked for. The source and listener entries also enter their class in the ComponentRegistry. The
 * bases they name, Object and Behaviour, are registered elsewhere and have to come first.
 */
#include "luabind/BindEngineAudio.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioClipData.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/DecodedAudio.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "luabind/LuaState.h"
#include "luabind/ScriptObjects.h"

namespace luabind {
namespace {

using engine::AudioClip;
using engine::AudioClipData;

// What a clip decodes to; decoding it on first use throws the engine's
// AudioDecodeError, naming the clip, for one that cannot be played.
std::shared_ptr<const engine::DecodedAudio> Decoded(const AudioClip& clip) {
  // The result is shared, so a property still reading from it keeps the decoded sound alive even
  // if the clip is unloaded meanwhile.
  return AudioClipData::Load(clip);
}

}  // namespace

RegistrationList BindEngineAudio::List() {
  return RegistrationList({
      &BindEngineAudio::RegisterAudioClip,
      &BindEngineAudio::RegisterAudioSource,
      &BindEngineAudio::RegisterAudioListener,
  });
}

// Reading frequency, channels or samples goes through Decoded, so a plain property read may decode
// the whole clip or raise an error. Samples reports frames, each holding one value per channel:
// 100 stereo frames read as 100, not 200.
void BindEngineAudio::RegisterAudioClip(LuaState& state) {
  using C = AudioClip;
  // The constructor below captures this pointer by value and uses it on each call, so the state's
  // ScriptObjects must live as long as scripts can make clips.
  ScriptObjects* kept = &ScriptObjects::Of(state.Raw());
  state.Engine()
      .Class<C, engine::Object>("AudioClip")
      .Description(
          "A sound: the bytes of a WAV or Ogg Vorbis file, decoded when first played or "
          "measured.")
      .Constructor(
          [kept](std::string name, std::vector<std::uint8_t> encoded) {
            // Ownership passes to the kept objects and the script receives what Keep returns. Both
            // arguments are the lambda's own, so they can be moved from.
            return kept->Keep(std::make_unique<C>(std::move(name), std::move(encoded)));
          },
          {"name", "encoded"})
      .Property("length", [](const C& clip) { return AudioClipData::Length(clip); })
      .Property("frequency", [](const C& clip) { return Decoded(clip)->SampleRate(); })
      .Property("channels", [](const C& clip) { return Decoded(clip)->Channels(); })
      .Property("samples", [](const C& clip) { return Decoded(clip)->Frames(); })
      .Property("isLoaded", [](const C& clip) { return AudioClipData::IsLoaded(clip); })
      .Method("LoadAudioData",
              [](const C& clip) {
                // Called only for its effect. A failed decode leaves as an exception, so true is
                // the one value this method can return.
                Decoded(clip);
                return true;
              })
      .Method("UnloadAudioData", [](const C& clip) { AudioClipData::Unload(clip); });
}

void BindEngineAudio::RegisterAudioSource(LuaState& state) {
  using S = engine::AudioSource;
  // Scripts add sources by class name.
  engine::ComponentRegistry::RegisterComponent<S>("AudioSource");
  state.Engine()
      .Class<S, engine::Behaviour>("AudioSource")
      .Description("Plays a clip as a 2-D sound; changes reach a playing sound at once.")
      .Property("clip", &S::Clip, &S::SetClip)
      .Property("isPlaying", &S::IsPlaying)
      .Property("time", &S::Time, &S::SetTime)
      .Property("volume", &S::Volume, &S::SetVolume)
      .Property("pitch", &S::Pitch, &S::SetPitch)
      .Property("panStereo", &S::PanStereo, &S::SetPanStereo)
      .Property("loop", &S::Loop, &S::SetLoop)
      .Property("mute", &S::Mute, &S::SetMute)
      .Property("ignoreListenerPause", &S::IgnoreListenerPause, &S::SetIgnoreListenerPause)
      .Property("ignoreListenerVolume", &S::IgnoreListenerVolume, &S::SetIgnoreListenerVolume)
      .Property("priority", &S::Priority, &S::SetPriority)
      .Property("playOnAwake", &S::PlayOnAwake, &S::SetPlayOnAwake)
      .Method("Play", &S::Play)
      .Method("Stop", &S::Stop)
      .Method("Pause", &S::Pause)
      .Method("UnPause", &S::UnPause);
}

// Pause and volume are static: scripts set them on the class and need no listener object at hand.
void BindEngineAudio::RegisterAudioListener(LuaState& state) {
  using L = engine::AudioListener;
  engine::ComponentRegistry::RegisterComponent<L>("AudioListener");
  state.Engine()
      .Class<L, engine::Behaviour>("AudioListener")
      .Description("The ears of the scene: its pause and volume apply to every source.")
      .StaticProperty("pause", &L::Pause, &L::SetPause)
      .StaticProperty("volume", &L::Volume, &L::SetVolume);
}

}  // namespace luabind
