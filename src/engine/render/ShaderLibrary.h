#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Shader.h"
#include "engine/render/ShaderProgram.h"
#include "engine/scene/Ref.h"

namespace engine {

// The built-in programs by shader name:
//   "Sprites/Default", "UI/Default"  texture × tint × vertex colour, blended
//   "UI/Effect"                      the same with the "_type" look
//   "Unlit/Transparent"              texture, blended
//   "Unlit/Texture"                  texture, opaque
//   "Unlit/Color"                    tint, opaque
// A shader loaded from a bundle names one of them. Main thread only.
class ShaderLibrary {
 public:
  // Nothing for a name that is no built-in program.
  static const ShaderProgram* FindProgram(std::string_view shaderName);
  // The built-in shader of that name, or an empty Ref.
  static Ref<Shader> Find(std::string_view shaderName);
  static std::vector<std::string> ProgramNames();
};

}  // namespace engine
