#pragma once

#include "luabind/RegistrationList.h"

namespace luabind {
class LuaState;
}

namespace vesk {

// The game connection as scripts see it: VeskGameClient, whose connect,
// close and message callbacks are Lua functions (a message arrives as its
// body, a byte string, and its id), the codec settings (pbproc.api) and the
// message schemas (PacketUtil).
//
// Callbacks run on the main thread inside the client's frame work; an error
// in one closes the connection and is logged, as any fault there is.
class BindNetGame {
 public:
  static luabind::RegistrationList List();

 private:
  static void RegisterVeskGameClient(luabind::LuaState& state);
  static void RegisterApi(luabind::LuaState& state);
  static void RegisterPacketUtil(luabind::LuaState& state);
};

}  // namespace vesk
