#pragma once

#include <vector>

#include "luabind/LuaRef.h"

namespace luabind {

// A Lua function held by the host, to be called as a host callback: a
// protected call with a message handler, the first result converted, the
// stack put back. Errors come out as LuaError with the script position and
// traceback. Calling an empty one throws std::logic_error.
class LuaFunction : public LuaRef {
 public:
  LuaFunction() = default;
  // The function at `index`; nil gives an empty one. Anything else throws
  // std::invalid_argument.
  static LuaFunction FromStack(lua_State* L, int index);

  // Defined with the converters (Converter.h).
  template <typename R = void, typename... A>
  R Call(A&&... args) const;
  // Every result.
  template <typename... A>
  std::vector<LuaRef> CallAll(A&&... args) const;

 private:
  explicit LuaFunction(LuaRef ref) : LuaRef(std::move(ref)) {}
  // Pushes the handler and the function; returns the handler's index.
  int Prepare(lua_State* L) const;
};

}  // namespace luabind

#include "luabind/Converter.h"
