#include "vesk/scripting/ScriptWatchdog.h"

namespace vesk {
namespace {

struct Budget {
  std::uint64_t limit = ScriptWatchdog::kDefaultLimit;
  std::uint64_t used = 0;
  int depth = 0;
  std::string_view what;
  const std::string* module = nullptr;
};

Budget& State() {
  static Budget budget;
  return budget;
}

// Pushes the error text; its strings are gone before the error unwinds the
// C stack (Lua's errors skip destructors).
void PushRunawayError(lua_State* L, lua_Debug* ar, const Budget& budget) {
  lua_getinfo(L, "Sl", ar);
  const std::string what(budget.what);
  const std::string module = budget.module != nullptr && !budget.module->empty()
                                 ? " of '" + *budget.module + "'"
                                 : std::string();
  const std::string limit = std::to_string(budget.limit);
  lua_pushfstring(L, "%s:%d: %s%s ran past its limit of %s instructions", ar->short_src,
                  ar->currentline, what.c_str(), module.c_str(), limit.c_str());
}

}  // namespace

void ScriptWatchdog::Watch(lua_State* L) {
  lua_sethook(L, &ScriptWatchdog::Hook, LUA_MASKCOUNT, kCheckInterval);
}

void ScriptWatchdog::SetLimit(std::uint64_t instructions) { State().limit = instructions; }

std::uint64_t ScriptWatchdog::Limit() { return State().limit; }

ScriptWatchdog::Scope::Scope(std::string_view what, const std::string* module)
    : previousWhat_(State().what), previousModule_(State().module) {
  Budget& budget = State();
  if (budget.depth++ == 0) budget.used = 0;
  budget.what = what;
  budget.module = module;
}

ScriptWatchdog::Scope::~Scope() {
  Budget& budget = State();
  --budget.depth;
  budget.what = previousWhat_;
  budget.module = previousModule_;
}

// Runs inside the running script, so the error is raised where it loops.
void ScriptWatchdog::Hook(lua_State* L, lua_Debug* ar) {
  Budget& budget = State();
  if (budget.depth == 0 || budget.limit == 0) return;
  budget.used += kCheckInterval;
  if (budget.used <= budget.limit) return;
  PushRunawayError(L, ar, budget);
  lua_error(L);
}

}  // namespace vesk
