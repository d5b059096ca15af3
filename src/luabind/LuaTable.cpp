/*
 * Moves tables between the Lua stack and host-held references, leaving the stack at the height it
 * found.
 */
#include "luabind/LuaTable.h"

#include <stdexcept>
#include <utility>

namespace luabind {

LuaTable LuaTable::FromStack(lua_State* L, int index) {
  if (!lua_isnoneornil(L, index) && lua_type(L, index) != LUA_TTABLE) {
    throw std::invalid_argument(std::string("table expected, got ") + luaL_typename(L, index));
  }
  return LuaTable(LuaRef::FromStack(L, index));
}

LuaTable LuaTable::Create(lua_State* L) {
  lua_newtable(L);
  // The reference is taken before the pop, because until then only the stack keeps the new table
  // alive.
  LuaTable table(LuaRef::FromStack(L, -1));
  lua_pop(L, 1);
  return table;
}

std::size_t LuaTable::Length() const {
  lua_State* L = State();
  // Length counts an empty or closed table as 0, where CheckedState throws.
  if (L == nullptr) return 0;
  Push(L);
  std::size_t length = lua_rawlen(L, -1);
  lua_pop(L, 1);
  return length;
}

lua_State* LuaTable::CheckedState() const {
  lua_State* L = State();
  if (L == nullptr) throw std::logic_error("the Lua table is empty or its state is closed");
  return L;
}

}  // namespace luabind
