#pragma once

namespace engine {

// What texture coordinates outside 0..1 read.
enum class TextureWrapMode { Repeat = 0, Clamp = 1, Mirror = 2, MirrorOnce = 3 };

}  // namespace engine
