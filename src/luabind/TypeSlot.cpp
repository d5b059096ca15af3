/*
 * Hands out 0, 1, 2 and on, atomically, so no two calls share a number.
 */
#include "luabind/TypeSlot.h"

#include <atomic>

namespace luabind {

int TypeSlot::Next() {
  static std::atomic<int> next{0};
  return next.fetch_add(1);
}

}  // namespace luabind
