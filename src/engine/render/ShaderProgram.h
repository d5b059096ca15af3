#pragma once

#include <string>

#include "engine/render/BlendMode.h"
#include "engine/render/CullMode.h"

namespace engine {

// A built-in drawing program: what a material's shader name selects. The
// colour a pixel gets is the product of what the program uses: the
// "_MainTex" texel, the "_Color" tint and the interpolated vertex colour.
struct ShaderProgram {
  static constexpr int kGeometryQueue = 2000;
  static constexpr int kTransparentQueue = 3000;

  std::string name;
  BlendMode blend = BlendMode::Opaque;
  CullMode cull = CullMode::Back;
  bool depthTest = true;
  bool depthWrite = true;
  int renderQueue = kGeometryQueue;
  bool usesTexture = false;
  bool usesTint = false;
  bool usesVertexColor = false;
  // Reads the "_type" property as a ColorEffect.
  bool usesEffect = false;
};

}  // namespace engine
