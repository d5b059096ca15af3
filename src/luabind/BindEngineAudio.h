#pragma once

#include "luabind/RegistrationList.h"

namespace luabind {

class LuaState;

// The engine's sound as scripts see it, under `engine`: clips (made by
// scripts from the bytes of a WAV or Ogg Vorbis file, or loaded from
// bundles), audio sources and the listener. Runs after BindEngine. Its
// entries make the sources and the listener known by class name, so scripts
// can add them with AddComponent.
class BindEngineAudio {
 public:
  static RegistrationList List();

 private:
  static void RegisterAudioClip(LuaState& state);
  static void RegisterAudioSource(LuaState& state);
  static void RegisterAudioListener(LuaState& state);
};

}  // namespace luabind
