#pragma once

#include <string>

#include "engine/scene/Object.h"

namespace engine {

// A shader known by its name ("UI/Default"); the renderer picks the program.
class Shader final : public Object {
 public:
  Shader(std::string assetName, std::string shaderName)
      : Object(std::move(assetName)), shaderName_(std::move(shaderName)) {}

  const std::string& ShaderName() const { return shaderName_; }

 private:
  std::string shaderName_;
};

}  // namespace engine
