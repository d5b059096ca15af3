/*
 * Builds the nested Lua tables through which scripts reach registered classes, enumerations and
 * functions, and records in the Registry the namespaces it makes on the way. PushParent walks a
 * dotted name down to the table that holds its last part, and both SetField and AddClass store
 * through it. Table reads and writes here are raw, so no metamethod runs.
 */
#include "luabind/Module.h"

#include <stdexcept>

namespace luabind {

Module::Module(lua_State* L, std::string name) : state_(L), name_(std::move(name)) {
  if (name_.empty()) return;
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushlstring(L, name_.data(), name_.size());
  // A value that is not a table, nil included, gives way to a new table. An existing table is
  // kept, so several Modules can share one name.
  if (lua_rawget(L, -2) != LUA_TTABLE) {
    lua_pop(L, 1);
    lua_pushlstring(L, name_.data(), name_.size());
    lua_newtable(L);
    lua_rawset(L, -3);
    Registry::Of(L).AddNamespace(name_);
  } else {
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
}

std::string Module::LuaName(const std::string& name) const {
  return name_.empty() ? name : name_ + "." + name;
}

// In module "VeskLib", the name "Log.LoggerHelper" leaves the table VeskLib.Log on the stack and
// returns "LoggerHelper". A name without dots leaves the module's own table.
std::string Module::PushParent(const std::string& name) const {
  lua_State* L = state_;
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  if (!name_.empty()) {
    lua_pushlstring(L, name_.data(), name_.size());
    lua_rawget(L, -2);
    lua_remove(L, -2);
  }
  std::size_t start = 0;
  for (std::size_t dot = name.find('.'); dot != std::string::npos; dot = name.find('.', start)) {
    std::string part = name.substr(start, dot - start);
    lua_pushlstring(L, part.data(), part.size());
    int type = lua_rawget(L, -2);
    if (type == LUA_TNIL) {
      lua_pop(L, 1);
      lua_newtable(L);
      lua_pushlstring(L, part.data(), part.size());
      lua_pushvalue(L, -2);
      lua_rawset(L, -4);
      Registry::Of(L).AddNamespace(LuaName(name.substr(0, dot)));
    } else if (type != LUA_TTABLE) {
      // Drops the value and the table it was read from, so the stack is back at its entry height
      // before the throw.
      lua_pop(L, 2);
      throw std::logic_error("'" + LuaName(name.substr(0, dot)) + "' is not a table");
    }
    // Removes the outer table, so one table remains on the stack however deep the name goes.
    lua_remove(L, -2);
    start = dot + 1;
  }
  return name.substr(start);
}

void Module::SetField(const std::string& name) const {
  std::string last = PushParent(name);
  lua_pushlstring(state_, last.data(), last.size());
  // The value now lies below the parent table and the key, hence index -3.
  lua_pushvalue(state_, -3);
  lua_rawset(state_, -3);
  lua_pop(state_, 2);
}

ClassBuilder<void> Module::StaticClass(const std::string& name) {
  auto cls = std::make_unique<ClassInfo>();
  cls->name = name;
  cls->luaName = LuaName(name);
  cls->isStatic = true;
  ClassInfo& added = AddClass(std::move(cls), -1, std::type_index(typeid(void)), name);
  return ClassBuilder<void>(state_, added);
}

ClassInfo& Module::AddClass(std::unique_ptr<ClassInfo> cls, int slot, std::type_index type,
                            const std::string& name) {
  // Registering comes first, so a taken slot or Lua name throws before any Lua table is made.
  ClassInfo& added = Registry::Of(state_).AddClass(std::move(cls), slot, type);
  std::string last = PushParent(name);
  ClassTables::Create(state_, added, -1, last);
  lua_pop(state_, 1);
  return added;
}

void Module::AddEnum(const std::string& name, EnumDoc doc, int slot) {
  lua_State* L = state_;
  const EnumDoc& added = Registry::Of(L).AddEnum(std::move(doc), slot);
  lua_createtable(L, 0, static_cast<int>(added.values.size()));
  for (const auto& [key, value] : added.values) {
    lua_pushlstring(L, key.data(), key.size());
    lua_pushinteger(L, static_cast<lua_Integer>(value));
    lua_rawset(L, -3);
  }
  SetField(name);
}

Module& Module::AddRawFunction(const std::string& name, lua_CFunction function, Signature doc) {
  lua_pushcfunction(state_, function);
  SetField(name);
  Registry::Of(state_).GlobalFunctionDoc(LuaName(name)).overloads.push_back(std::move(doc));
  return *this;
}

}  // namespace luabind
