#pragma once

#include <utility>
#include <vector>

#include "luabind/LuaRef.h"

namespace vesk {

// Ends a sequence of waits yielded by a script frame task at once; its values
// are what the script's yield returns.
struct YieldBreak {
  YieldBreak() = default;
  explicit YieldBreak(std::vector<luabind::LuaRef> given) : values(std::move(given)) {}

  std::vector<luabind::LuaRef> values;
};

}  // namespace vesk
