#pragma once

#include <vector>

#include "luabind/LuaFunction.h"
#include "luabind/LuaRef.h"
#include "luabind/LuaTable.h"

namespace vesk {

// Script values handled at run time: calls with argument lists whose length
// only the script knows, and identity.
class LuaValues {
 public:
  // Calls `function` with `self` (when given) and then `args`; its first
  // result. An empty function, or one of a closed state, gives nothing.
  // Errors come out as luabind::LuaError.
  static luabind::LuaRef Call(const luabind::LuaFunction& function, const luabind::LuaRef* self,
                              const std::vector<luabind::LuaRef>& args);
  // The elements of the table's sequence; none for an empty table.
  static std::vector<luabind::LuaRef> Elements(const luabind::LuaTable& table);
  // The same Lua value (raw equality); two empty references are the same.
  static bool Same(const luabind::LuaRef& a, const luabind::LuaRef& b);
};

}  // namespace vesk
