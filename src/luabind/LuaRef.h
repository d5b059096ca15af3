#pragma once

#include <lua.hpp>
#include <memory>

#include "luabind/StateLink.h"

namespace luabind {

// A Lua value held by the host through the Lua registry. Copies share one
// registry entry; the last copy to go releases it, so host objects holding
// script functions or tables leak nothing when they are destroyed. A
// reference outliving its state is nil. Main thread only.
class LuaRef {
 public:
  LuaRef() = default;
  // The value at `index` (nil gives an empty reference).
  static LuaRef FromStack(lua_State* L, int index);

  bool IsNil() const;
  int Type() const;  // LUA_TNIL when empty or the state is closed
  // Pushes the value, or nil.
  void Push(lua_State* L) const;
  // The main thread of the state, or nullptr when empty or closed.
  lua_State* State() const;

  // The value as T (as a host function would take it); throws LuaError when
  // it does not convert. Defined with the converters.
  template <typename T>
  T As() const;

 private:
  struct Slot {
    Slot(std::shared_ptr<StateLink> stateLink, int registryRef);
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    ~Slot();

    std::shared_ptr<StateLink> link;
    int ref;
  };

  std::shared_ptr<const Slot> slot_;
};

}  // namespace luabind
