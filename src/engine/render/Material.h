#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Math.h"
#include "engine/render/ShaderProgram.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace engine {

// A shader with the values of its properties: colours, floats, integers and
// textures by name ("_Color", "_MainTex", "_type"). Properties the program
// does not read are kept as well, for scripts and content that set them.
// Main thread only.
class Material final : public Object {
 public:
  static constexpr std::string_view kColor = "_Color";
  static constexpr std::string_view kMainTexture = "_MainTex";
  static constexpr std::string_view kEffectType = "_type";

  // Throws std::invalid_argument "No shader named '<name>'" for a name that
  // is no built-in program.
  explicit Material(std::string_view shaderName);
  // Throws std::invalid_argument for an empty shader or one whose name is no
  // built-in program.
  explicit Material(Ref<Shader> shader);
  Material(const Material& other);

  const Ref<Shader>& GetShader() const { return shader_; }
  void SetShader(Ref<Shader> shader);
  const ShaderProgram& Program() const { return *program_; }

  // The program's queue unless set; lower queues draw first.
  int RenderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : program_->renderQueue; }
  void SetRenderQueue(int queue) { renderQueue_ = queue; }

  // An unset colour reads white, an unset float or integer 0, an unset
  // texture none.
  Color GetColor(std::string_view name) const;
  void SetColor(std::string_view name, Color color);
  float GetFloat(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  int GetInt(std::string_view name) const;
  void SetInt(std::string_view name, int value);
  Ref<Texture2D> GetTexture(std::string_view name) const;
  void SetTexture(std::string_view name, Ref<Texture2D> texture);
  bool HasProperty(std::string_view name) const;

  Color GetColor() const { return GetColor(kColor); }
  void SetColor(Color color) { SetColor(kColor, color); }
  Ref<Texture2D> MainTexture() const { return GetTexture(kMainTexture); }
  void SetMainTexture(Ref<Texture2D> texture) { SetTexture(kMainTexture, std::move(texture)); }

 private:
  static const ShaderProgram& ProgramOf(const Ref<Shader>& shader);

  Ref<Shader> shader_;
  const ShaderProgram* program_;
  int renderQueue_ = -1;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, int, std::less<>> ints_;
  std::map<std::string, Ref<Texture2D>, std::less<>> textures_;
};

}  // namespace engine
