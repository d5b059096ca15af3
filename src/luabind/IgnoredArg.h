#pragma once

#include <lua.hpp>
#include <string>

#include "luabind/Converter.h"

namespace luabind {

// A parameter that takes any Lua value and keeps nothing: the second operand
// Lua passes to unary operators.
struct IgnoredArg {};

template <>
struct Converter<IgnoredArg> {
  static int Match(lua_State*, int) { return kExact; }
  static IgnoredArg Get(lua_State*, int) { return {}; }
  static std::string Describe(const Registry&) { return "any"; }
};

}  // namespace luabind
