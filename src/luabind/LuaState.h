#pragma once

#include <functional>
#include <lua.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "luabind/LuaFunction.h"
#include "luabind/LuaRef.h"
#include "luabind/Module.h"
#include "luabind/Registry.h"

namespace luabind {

// The host's Lua state: the standard libraries, the global tables `vesk`
// and `engine` that registered classes go into, and the global IsNull(value)
// that tells nil and destroyed host objects. Scripts come from one module
// loader, through require and DoFile. Errors in scripts reach the host as
// LuaError. Main thread only.
class LuaState {
 public:
  // Maps a module name ("game.LuaGameManager") to its source or precompiled
  // bytes, or nothing when there is no such module.
  using Loader = std::function<std::optional<std::string>(std::string_view moduleName)>;

  LuaState();
  LuaState(const LuaState&) = delete;
  LuaState& operator=(const LuaState&) = delete;
  ~LuaState();

  lua_State* Raw() const { return state_; }
  Module Vesk() const { return Module(state_, "vesk"); }
  Module Engine() const { return Module(state_, "engine"); }
  Module Globals() const { return Module(state_, ""); }
  const Registry& Classes() const { return *registry_; }

  void SetLoader(Loader loader);
  // Runs the module from the loader (its chunk named after it, so errors
  // read "main:3: ...") and returns what it returns. A module the loader
  // does not have throws LuaError "module '<name>' not found".
  std::vector<LuaRef> DoFile(std::string_view moduleName);
  // Runs `source` as a chunk; without a chunk name Lua names it after the
  // text.
  std::vector<LuaRef> DoString(std::string_view source, std::string_view chunkName = {});
  // The global function of that name; empty when there is none.
  LuaFunction GetFunction(std::string_view globalName) const;

  // The lua-language-server definition file of everything registered.
  std::string Definitions() const;

 private:
  std::vector<LuaRef> RunLoaded(int loadStatus, std::string_view argument);
  static int SearchLoader(lua_State* L);
  static int IsNull(lua_State* L);

  lua_State* state_;
  std::unique_ptr<Registry> registry_;
  Loader loader_;
};

}  // namespace luabind
