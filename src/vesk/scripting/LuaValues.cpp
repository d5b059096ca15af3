/*
 * Works on the raw Lua stack to call a function with a run-time argument list and to compare two
 * values, and copies a table's sequence out through the table's own accessors. Call and Same push
 * under a StackGuard, which has to be in place before the first push.
 */
#include "vesk/scripting/LuaValues.h"

#include <lua.hpp>
#include <stdexcept>

#include "luabind/ProtectedCall.h"
#include "luabind/StackGuard.h"

namespace vesk {

luabind::LuaRef LuaValues::Call(const luabind::LuaFunction& function, const luabind::LuaRef* self,
                                const std::vector<luabind::LuaRef>& args) {
  lua_State* L = function.State();
  if (L == nullptr) return {};
  luabind::StackGuard guard(L);
  // Pushing does not grow the Lua stack, so room is claimed first. Two arguments with self take 5
  // slots (handler, function, self, two arguments) and 6 are asked for.
  if (!lua_checkstack(L, static_cast<int>(args.size()) + 4)) {
    throw std::runtime_error("Lua stack overflow");
  }
  const int handler = luabind::ProtectedCall::PushHandler(L);
  function.Push(L);
  int count = 0;
  if (self != nullptr) {
    self->Push(L);
    ++count;
  }
  for (const luabind::LuaRef& arg : args) {
    arg.Push(L);
    ++count;
  }
  luabind::ProtectedCall::Call(L, count, 1, handler);
  return luabind::LuaRef::FromStack(L, -1);
}

std::vector<luabind::LuaRef> LuaValues::Elements(const luabind::LuaTable& table) {
  if (table.IsNil()) return {};
  std::vector<luabind::LuaRef> elements;
  const std::size_t length = table.Length();
  elements.reserve(length);
  for (std::size_t i = 1; i <= length; ++i) {
    elements.push_back(table.Get<luabind::LuaRef>(static_cast<lua_Integer>(i)));
  }
  return elements;
}

bool LuaValues::Same(const luabind::LuaRef& a, const luabind::LuaRef& b) {
  // Settles the empty cases before any state is used; below this line both values are non-nil and
  // are compared in a's state.
  if (a.IsNil() || b.IsNil()) return a.IsNil() && b.IsNil();
  lua_State* L = a.State();
  luabind::StackGuard guard(L);
  a.Push(L);
  b.Push(L);
  return lua_rawequal(L, -1, -2) != 0;
}

}  // namespace vesk
