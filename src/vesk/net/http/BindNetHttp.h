#pragma once

#include "luabind/RegistrationList.h"

namespace luabind {
class LuaState;
}

namespace vesk {

// The scripts' download queue: DownloadManager and DownloadManager.Request,
// whose delegates (DownloadDelegate, DownloadErrorDelegate,
// DownloadFinishDelegate) are Lua functions, with the engine's web request
// and form that they hand over and take (engine.WebRequest, engine.WebForm).
//
// A delegate calls its Lua function in protected mode; an error there is
// reported to the console as an error and the queue goes on. Reading a
// delegate gives back the Lua function it was made of.
class BindNetHttp {
 public:
  static luabind::RegistrationList List();

 private:
  static void RegisterWebForm(luabind::LuaState& state);
  static void RegisterWebRequest(luabind::LuaState& state);
  static void RegisterDownloadManager(luabind::LuaState& state);
  static void RegisterRequest(luabind::LuaState& state);
};

}  // namespace vesk
