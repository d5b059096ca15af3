#pragma once

#include <cstdint>

namespace vesk {

// Cell values of the generated dungeon maps; scripts see the numbers.
enum class TileType : std::int32_t {
  Empty = 0,
  Wall = 1,
  Hall = 2,
  Floor = 3,
  Door = 4,
  Item = 5,
  StairsUp = 6,
  StairsDown = 7,
};

// Floor and Door are the only open cells the generators work with.
inline bool IsOpenTile(TileType tile) {
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(tile) - 3) < 2;
}

}  // namespace vesk
