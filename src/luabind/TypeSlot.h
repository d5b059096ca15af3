#pragma once

#include <type_traits>

namespace luabind {

// A small number per C++ type, the same in every Lua state, so a state finds
// the class registered for a type by indexing instead of hashing.
class TypeSlot {
 public:
  template <typename T>
  static int Of() {
    return Exact<std::remove_cvref_t<T>>();
  }

 private:
  template <typename T>
  static int Exact() {
    static const int slot = Next();
    return slot;
  }
  static int Next();
};

}  // namespace luabind
