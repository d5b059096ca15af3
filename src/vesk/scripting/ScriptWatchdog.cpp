#include "vesk/scripting/ScriptWatchdog.h"

namespace vesk {

void ScriptWatchdog::Watch(lua_State* L) {
  lua_sethook(L, &ScriptWatchdog::Hook, LUA_MASKCOUNT, kCheckInterval);
}

void ScriptWatchdog::SetLimit(std::uint64_t instructions) { budget_.limit = instructions; }

std::uint64_t ScriptWatchdog::Limit() { return budget_.limit; }

// Its strings are gone before the error unwinds the C stack (Lua's errors
// skip destructors).
void ScriptWatchdog::PushRunawayError(lua_State* L, lua_Debug* ar) {
  lua_getinfo(L, "Sl", ar);
  const std::string what(budget_.what);
  const std::string module = budget_.module != nullptr && !budget_.module->empty()
                                 ? " of '" + *budget_.module + "'"
                                 : std::string();
  const std::string limit = std::to_string(budget_.limit);
  lua_pushfstring(L, "%s:%d: %s%s ran past its limit of %s instructions", ar->short_src,
                  ar->currentline, what.c_str(), module.c_str(), limit.c_str());
}

// Runs inside the running script, so the error is raised where it loops.
void ScriptWatchdog::Hook(lua_State* L, lua_Debug* ar) {
  if (budget_.depth == 0 || budget_.limit == 0) return;
  budget_.used += kCheckInterval;
  if (budget_.used <= budget_.limit) return;
  PushRunawayError(L, ar);
  lua_error(L);
}

}  // namespace vesk
