#pragma once

#include <cstddef>

#include "luabind/LuaRef.h"

namespace luabind {

// A Lua table held by the host. Reads and writes are raw: no metamethod runs.
class LuaTable : public LuaRef {
 public:
  LuaTable() = default;
  // The table at `index`; nil gives an empty one. Anything else throws
  // std::invalid_argument.
  static LuaTable FromStack(lua_State* L, int index);
  // A new empty table in the state of `L`.
  static LuaTable Create(lua_State* L);

  // Defined with the converters (Converter.h). An empty table throws
  // std::logic_error; a value that does not convert throws LuaError.
  template <typename T, typename K>
  T Get(const K& key) const;
  template <typename K, typename V>
  void Set(const K& key, const V& value) const;
  // The length of the sequence part (no __len).
  std::size_t Length() const;

 private:
  explicit LuaTable(LuaRef ref) : LuaRef(std::move(ref)) {}
  // Throws std::logic_error when empty or closed.
  lua_State* CheckedState() const;
};

}  // namespace luabind

#include "luabind/Converter.h"
