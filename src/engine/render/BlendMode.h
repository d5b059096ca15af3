#pragma once

namespace engine {

// How a program's colour meets what the target already holds.
enum class BlendMode {
  Opaque,      // replaces it
  AlphaBlend,  // source × alpha + target × (1 − alpha)
  Additive,    // source × alpha + target
  Multiply,    // source × target
};

}  // namespace engine
