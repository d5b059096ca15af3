#pragma once

#include "luabind/RegistrationList.h"

namespace luabind {
class LuaState;
}

namespace vesk {

// Sound as scripts see it: the static operations of SoundManager (music,
// effects by name, preloading, volumes and mute flags) and the SMSound
// handle an effect request returns. A volume outside 0 .. 1 raises a Lua
// error and keeps the stored one.
class BindAudio {
 public:
  static luabind::RegistrationList List();

 private:
  static void RegisterSoundManager(luabind::LuaState& state);
  static void RegisterSMSound(luabind::LuaState& state);
};

}  // namespace vesk
