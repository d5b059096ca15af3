/*
 * Describes the sound classes to Lua. List hands out the two registration functions, and each adds
 * one class entry through state.Vesk() as a chain of script names, member pointers and small
 * lambdas. Scripts call the static functions of SoundManager, and its play requests return the
 * SMSound handles described by the other entry. The bindings hold no state of their own; what
 * scripts change lives in SoundManager and in the handles.
 */
#include "vesk/audio/BindAudio.h"

#include <memory>
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"
#include "luabind/LuaState.h"
#include "vesk/audio/SMSound.h"
#include "vesk/audio/SoundManager.h"

namespace vesk {

luabind::RegistrationList BindAudio::List() {
  return luabind::RegistrationList({
      &BindAudio::RegisterSMSound,
      &BindAudio::RegisterSoundManager,
  });
}

void BindAudio::RegisterSMSound(luabind::LuaState& state) {
  using S = SMSound;
  // The plain data members go through lambdas that only return a value, so these entries offer
  // scripts no way to write them, while SelfVolume is bound as the member itself. A new SelfVolume
  // on a sound already playing reaches its source when SoundManager next applies the effect
  // volume, as SetSoundVolume does.
  state.Vesk()
      .Class<S>("SMSound")
      .Description("One requested effect; IsValid is false when refused or finished.")
      .Property("assetBundleName", [](const S& sound) { return sound.assetBundleName; })
      .Property("Name", [](const S& sound) { return sound.Name; })
      .Property("IsLoading", [](const S& sound) { return sound.IsLoading; })
      .Property("IsPossessedLoading", [](const S& sound) { return sound.IsPossessedLoading; })
      .Property("IsValid", [](const S& sound) { return sound.IsValid; })
      .Field("SelfVolume", &S::SelfVolume)
      .Property("IsAttachedToTransform", &S::IsAttachedToTransform)
      .Method("Attach", &S::Attach, {"transform"});
}

void BindAudio::RegisterSoundManager(luabind::LuaState& state) {
  using M = SoundManager;
  using Name = const std::string&;
  // PlaySound and PlaySoundUI are overloaded, so a bare member address would be ambiguous; each
  // lambda picks one string form. The form with one argument derives the bundle from the name, the
  // other takes the bundle first. The overloads that take an AudioClip are not bound, so scripts
  // ask for effects by name.
  state.Vesk()
      .Class<M, engine::Behaviour>("SoundManager")
      .Description("Music with fades and capped sound effects; volumes persist.")
      .StaticMethod("Instance", &M::Instance)
      .StaticMethod("IsValid", &M::IsValid)
      .StaticMethod("PlayMusic", &M::PlayMusic, {"name"})
      .StaticMethod("PauseMusic", &M::PauseMusic)
      .StaticMethod("UnPauseMusic", &M::UnPauseMusic)
      .StaticMethod("StopMusic", &M::StopMusic)
      .StaticMethod("PlaySound", [](Name name) { return M::PlaySound(name); }, {"name"})
      .StaticMethod("PlaySound", [](Name bundle, Name name) { return M::PlaySound(bundle, name); },
                    {"assetBundleName", "name"})
      .StaticMethod("PlaySoundUI", [](Name name) { return M::PlaySoundUI(name); }, {"name"})
      .StaticMethod("PlaySoundUI",
                    [](Name bundle, Name name) { return M::PlaySoundUI(bundle, name); },
                    {"assetBundleName", "name"})
      .StaticMethod("PlaySoundWithDelay", &M::PlaySoundWithDelay,
                    {"assetBundleName", "name", "delay", "pausable"})
      .StaticMethod("PlayChatSound", &M::PlayChatSound, {"url", "sampleSize", "channels"})
      .StaticMethod("Stop", &M::Stop, {"sound"})
      .StaticMethod("StopAllPausableSounds", &M::StopAllPausableSounds)
      .StaticMethod("LoadSound", &M::LoadSound, {"assetBundleName", "name"})
      .StaticMethod("UnloadSound", &M::UnloadSound, {"name", "force"})
      .StaticMethod("Pause", &M::Pause)
      .StaticMethod("UnPause", &M::UnPause)
      .StaticMethod("SetMusicVolume", &M::SetMusicVolume, {"volume"})
      .StaticMethod("GetMusicVolume", &M::GetMusicVolume)
      .StaticMethod("SetSoundVolume", &M::SetSoundVolume, {"volume"})
      .StaticMethod("GetSoundVolume", &M::GetSoundVolume)
      .StaticMethod("SetMusicMuted", &M::SetMusicMuted, {"muted"})
      .StaticMethod("GetMusicMuted", &M::GetMusicMuted)
      .StaticMethod("SetSoundMuted", &M::SetSoundMuted, {"muted"})
      .StaticMethod("GetSoundMuted", &M::GetSoundMuted);
}

}  // namespace vesk
