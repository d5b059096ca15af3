#pragma once

#include <lua.hpp>
#include <string>

#include "luabind/LuaState.h"

namespace luabindtest {

// Runs `code` as the chunk "test" and gives its first result as T.
template <typename T>
T Eval(luabind::LuaState& lua, const std::string& code) {
  auto results = lua.DoString(code, "=test");
  if (results.empty()) return luabind::LuaRef().As<T>();
  return results.front().As<T>();
}

// The error `code` raises, caught by pcall inside Lua: exactly what a script
// sees. "<no error>" when it raises none.
inline std::string ErrorOf(luabind::LuaState& lua, const std::string& code) {
  return Eval<std::string>(lua, "local ok, message = pcall(function()\n" + code +
                                    "\nend)\nif ok then return '<no error>' end\n"
                                    "return tostring(message)");
}

// Values held in the Lua registry other than the numbers of its free list:
// every live reference the host holds counts once.
inline int RegistryValues(lua_State* L) {
  int count = 0;
  lua_pushnil(L);
  while (lua_next(L, LUA_REGISTRYINDEX) != 0) {
    if (lua_type(L, -1) != LUA_TNUMBER) ++count;
    lua_pop(L, 1);
  }
  return count;
}

}  // namespace luabindtest
