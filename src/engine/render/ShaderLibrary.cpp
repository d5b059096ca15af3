/*
 * Holds the built-in programs and one Shader object for each, in two tables keyed by the same
 * names. Both are filled together at the first lookup and are neither changed nor freed later, so
 * a pointer from FindProgram stays valid for the rest of the run.
 */
#include "engine/render/ShaderLibrary.h"

#include <map>
#include <memory>

namespace engine {
namespace {

// Common start for the blended programs; callers then switch off what they don't need. Depth
// writing is off so that a see-through surface does not hide what is drawn behind it later.
ShaderProgram Blended(std::string name) {
  ShaderProgram program;
  program.name = std::move(name);
  program.blend = BlendMode::AlphaBlend;
  program.cull = CullMode::Off;
  program.depthWrite = false;
  program.renderQueue = ShaderProgram::kTransparentQueue;
  program.usesTexture = true;
  program.usesTint = true;
  program.usesVertexColor = true;
  return program;
}

std::vector<ShaderProgram> BuiltInPrograms() {
  ShaderProgram sprites = Blended("Sprites/Default");
  ShaderProgram ui = Blended("UI/Default");
  ShaderProgram effect = Blended("UI/Effect");
  effect.usesEffect = true;
  ShaderProgram unlitTransparent = Blended("Unlit/Transparent");
  unlitTransparent.cull = CullMode::Back;
  unlitTransparent.usesTint = false;
  unlitTransparent.usesVertexColor = false;
  // The two opaque programs rely on the struct's defaults: geometry queue, back faces culled,
  // depth tested and written.
  ShaderProgram unlitTexture;
  unlitTexture.name = "Unlit/Texture";
  unlitTexture.usesTexture = true;
  ShaderProgram unlitColor;
  unlitColor.name = "Unlit/Color";
  unlitColor.usesTint = true;
  return {sprites, ui, effect, unlitTransparent, unlitTexture, unlitColor};
}

struct Library {
  // The transparent comparator std::less<> lets find take a string_view without building a
  // std::string.
  std::map<std::string, ShaderProgram, std::less<>> programs;
  std::map<std::string, std::unique_ptr<Shader>, std::less<>> shaders;

  Library() {
    for (ShaderProgram& program : BuiltInPrograms()) {
      std::string name = program.name;
      // The shader takes copies of the name first, because the next line moves both the name and
      // the program away.
      shaders.emplace(name, std::make_unique<Shader>(name, name));
      programs.emplace(std::move(name), std::move(program));
    }
  }
};

Library& TheLibrary() {
  static auto* library = new Library();
  return *library;
}

}  // namespace

const ShaderProgram* ShaderLibrary::FindProgram(std::string_view shaderName) {
  const auto& programs = TheLibrary().programs;
  auto found = programs.find(shaderName);
  return found == programs.end() ? nullptr : &found->second;
}

Ref<Shader> ShaderLibrary::Find(std::string_view shaderName) {
  const auto& shaders = TheLibrary().shaders;
  auto found = shaders.find(shaderName);
  return found == shaders.end() ? Ref<Shader>() : Ref<Shader>(found->second.get());
}

std::vector<std::string> ShaderLibrary::ProgramNames() {
  std::vector<std::string> names;
  for (const auto& [name, program] : TheLibrary().programs) names.push_back(name);
  return names;
}

}  // namespace engine
