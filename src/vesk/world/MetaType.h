#pragma once

#include <cstdint>

namespace vesk {

// Terrain of a path-finding node.
enum class MetaType : std::int32_t {
  None = 0,   // walkable land
  Block = 1,  // not walkable
  Sea = 2,    // walkable only under the boat rules
};

}  // namespace vesk
