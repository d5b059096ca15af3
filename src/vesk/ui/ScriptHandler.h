#pragma once

#include <utility>

#include "luabind/LuaFunction.h"
#include "luabind/LuaTable.h"

namespace vesk {

// How the pointer listeners call a script handler: nothing when it is unset;
// with a target table, handler(target, args...), else handler(args...). A
// Lua error comes out as LuaError to whoever delivered the event.
class ScriptHandler {
 public:
  template <typename... A>
  static void Call(luabind::LuaFunction handler, const luabind::LuaTable& target, A&&... args) {
    if (handler.IsNil()) return;
    if (target.IsNil()) {
      handler.Call<void>(std::forward<A>(args)...);
    } else {
      handler.Call<void>(target, std::forward<A>(args)...);
    }
  }
};

}  // namespace vesk
