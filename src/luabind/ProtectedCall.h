#pragma once

#include <lua.hpp>
#include <string>

#include "luabind/LuaError.h"

namespace luabind {

// Calls into Lua from the host: a message handler that records where the
// error happened and the traceback, and a protected call that turns a
// failure into a LuaError.
class ProtectedCall {
 public:
  // Pushes the message handler; returns its stack index.
  static int PushHandler(lua_State* L);
  // lua_pcall of the function below `argumentCount` arguments, with the
  // handler at `handlerIndex`. On failure pops the error and throws LuaError.
  static void Call(lua_State* L, int argumentCount, int resultCount, int handlerIndex);
  // The LuaError for a failed load or call whose error value is on top;
  // pops it.
  static LuaError PopError(lua_State* L);

 private:
  static int Handler(lua_State* L);
  // The first level with Lua code, as luaL_where writes it.
  static std::string Where(lua_State* L);
  // The "chunk:line: " a message starts with (load errors have no handler).
  static std::string PositionIn(const std::string& message);
};

}  // namespace luabind
