/*
 * Checks that a Lua value is a function before holding it, and sets up the stack for protected
 * calls to it.
 */
#include "luabind/LuaFunction.h"

#include <stdexcept>
#include <utility>

#include "luabind/ProtectedCall.h"

namespace luabind {

LuaFunction LuaFunction::FromStack(lua_State* L, int index) {
  if (!lua_isnoneornil(L, index) && lua_type(L, index) != LUA_TFUNCTION) {
    throw std::invalid_argument(std::string("function expected, got ") + luaL_typename(L, index));
  }
  return LuaFunction(LuaRef::FromStack(L, index));
}

int LuaFunction::Prepare(lua_State* L) const {
  // The C API does not grow the stack on its own, so room is reserved before the pushes. The
  // handler goes below the function, where its index stays valid during the call.
  if (!lua_checkstack(L, 3)) throw std::runtime_error("Lua stack overflow");
  int handler = ProtectedCall::PushHandler(L);
  Push(L);
  return handler;
}

}  // namespace luabind
