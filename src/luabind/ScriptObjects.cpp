/*
 * Ties a vector of owned engine objects to a Lua state: it lives inside a full userdata in the
 * registry, so closing the state collects the userdata and runs the destructor.
 */
#include "luabind/ScriptObjects.h"

#include <algorithm>
#include <new>

namespace luabind {
namespace {

constexpr const char* kRegistryKey = "luabind.ScriptObjects";

}  // namespace

ScriptObjects& ScriptObjects::Of(lua_State* L) {
  if (lua_getfield(L, LUA_REGISTRYINDEX, kRegistryKey) == LUA_TUSERDATA) {
    auto* keeper = static_cast<ScriptObjects*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return *keeper;
  }
  lua_pop(L, 1);
  auto* keeper = new (lua_newuserdatauv(L, sizeof(ScriptObjects), 0)) ScriptObjects();
  lua_createtable(L, 0, 1);
  lua_pushcfunction(L, &ScriptObjects::Collect);
  lua_setfield(L, -2, "__gc");
  // Set only once __gc is in the table, since Lua marks an object for finalization only if the
  // field is there at this moment.
  lua_setmetatable(L, -2);
  lua_setfield(L, LUA_REGISTRYINDEX, kRegistryKey);
  return *keeper;
}

void ScriptObjects::Add(std::unique_ptr<engine::Object> object) {
  std::erase_if(objects_, [](const auto& kept) { return kept->IsDestroyed(); });
  objects_.push_back(std::move(object));
}

int ScriptObjects::Collect(lua_State* L) {
  // Lua frees the memory itself, so only the destructor runs here.
  static_cast<ScriptObjects*>(lua_touserdata(L, 1))->~ScriptObjects();
  return 0;
}

}  // namespace luabind
