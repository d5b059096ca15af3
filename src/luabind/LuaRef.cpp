/*
 * Keeps Lua values alive from the host through entries in the Lua registry. Copies share one Slot,
 * and every access goes through the StateLink, whose null state marks a closed Lua state.
 */
#include "luabind/LuaRef.h"

#include <utility>

#include "luabind/Registry.h"

namespace luabind {

LuaRef::Slot::Slot(std::shared_ptr<StateLink> stateLink, int registryRef)
    : link(std::move(stateLink)), ref(registryRef) {}

LuaRef::Slot::~Slot() {
  // After the state has closed, the entry is gone with it and must not be released again.
  if (link->state != nullptr) luaL_unref(link->state, LUA_REGISTRYINDEX, ref);
}

LuaRef LuaRef::FromStack(lua_State* L, int index) {
  LuaRef value;
  if (lua_isnoneornil(L, index)) return value;
  // luaL_ref pops what it stores, so a copy is pushed and the caller's stack keeps its height.
  lua_pushvalue(L, index);
  int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  value.slot_ = std::make_shared<const Slot>(Registry::Of(L).Link(), ref);
  return value;
}

bool LuaRef::IsNil() const { return State() == nullptr; }

int LuaRef::Type() const {
  lua_State* L = State();
  if (L == nullptr) return LUA_TNIL;
  lua_rawgeti(L, LUA_REGISTRYINDEX, slot_->ref);
  int type = lua_type(L, -1);
  lua_pop(L, 1);
  return type;
}

void LuaRef::Push(lua_State* L) const {
  if (State() == nullptr) {
    lua_pushnil(L);
  } else {
    lua_rawgeti(L, LUA_REGISTRYINDEX, slot_->ref);
  }
}

lua_State* LuaRef::State() const { return slot_ ? slot_->link->state : nullptr; }

}  // namespace luabind
