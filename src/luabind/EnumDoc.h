#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace luabind {

// A registered enumeration: a table of integers.
struct EnumDoc {
  std::string luaName;                                       // "engine.RuntimePlatform"
  std::vector<std::pair<std::string, std::int64_t>> values;  // in registration order
};

}  // namespace luabind
