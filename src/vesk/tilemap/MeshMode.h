#pragma once

#include <string>

namespace vesk {

// How a tile map's chunk is drawn.
enum class MeshMode {
  SingleQuad = 0,  // one quad, tiles painted into one texture
  QuadGrid = 1,    // one quad per tile, sprites from one shared texture
};

inline std::string MeshModeText(MeshMode mode) {
  switch (mode) {
    case MeshMode::SingleQuad:
      return "SingleQuad";
    case MeshMode::QuadGrid:
      return "QuadGrid";
  }
  return std::to_string(static_cast<int>(mode));
}

}  // namespace vesk
