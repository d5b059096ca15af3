#pragma once

#include <lua.hpp>

namespace luabind {

// Puts the Lua stack back to the height it had when the guard was made.
class StackGuard {
 public:
  explicit StackGuard(lua_State* L) : state_(L), top_(lua_gettop(L)) {}
  StackGuard(const StackGuard&) = delete;
  StackGuard& operator=(const StackGuard&) = delete;
  ~StackGuard() { lua_settop(state_, top_); }

  int Top() const { return top_; }

 private:
  lua_State* state_;
  int top_;
};

}  // namespace luabind
