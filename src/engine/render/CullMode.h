#pragma once

namespace engine {

// Which triangles a program leaves out: front faces wind clockwise as the
// camera sees them.
enum class CullMode { Off, Back, Front };

}  // namespace engine
