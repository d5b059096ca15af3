/*
 * Pairs a shader with named property values and with the built-in program that draws it.
 * Constructors and SetShader both go through ProgramOf, which finds the program by the shader's
 * name and throws if there is none, so program_ is not null in a finished material. Values sit in
 * one map per type, read through Lookup and written through Store.
 */
#include "engine/render/Material.h"

#include <stdexcept>

#include "engine/render/ShaderLibrary.h"

namespace engine {
namespace {

template <typename Map, typename Value>
Value Lookup(const Map& map, std::string_view name, Value fallback) {
  auto found = map.find(name);
  return found == map.end() ? fallback : found->second;
}

template <typename Map, typename Value>
void Store(Map& map, std::string_view name, Value value) {
  // Searching first means a std::string is built only for a name not yet stored.
  auto found = map.find(name);
  if (found == map.end()) {
    map.emplace(std::string(name), std::move(value));
  } else {
    found->second = std::move(value);
  }
}

Ref<Shader> NamedShader(std::string_view shaderName) {
  Ref<Shader> shader = ShaderLibrary::Find(shaderName);
  if (!shader) throw std::invalid_argument("No shader named '" + std::string(shaderName) + "'");
  return shader;
}

}  // namespace

Material::Material(std::string_view shaderName) : Material(NamedShader(shaderName)) {}

// The parameter is copied into shader_, not moved, because ProgramOf still reads it afterwards. An
// empty shader gets past the base class with an empty name, and then ProgramOf throws.
Material::Material(Ref<Shader> shader)
    : Object(shader ? shader->ShaderName() : std::string()),
      shader_(shader),
      program_(&ProgramOf(shader)) {}

// The copy has its own maps, so setting a value on one material leaves the other alone; the
// textures themselves are shared.
Material::Material(const Material& other)
    : Object(other),
      shader_(other.shader_),
      program_(other.program_),
      renderQueue_(other.renderQueue_),
      colors_(other.colors_),
      floats_(other.floats_),
      ints_(other.ints_),
      textures_(other.textures_) {}

void Material::SetShader(Ref<Shader> shader) {
  // Looked up first because it can throw, and the material then keeps its old shader and program.
  // Property values and a set queue survive the change.
  program_ = &ProgramOf(shader);
  shader_ = std::move(shader);
}

const ShaderProgram& Material::ProgramOf(const Ref<Shader>& shader) {
  if (!shader) throw std::invalid_argument("A material needs a shader");
  const ShaderProgram* program = ShaderLibrary::FindProgram(shader->ShaderName());
  if (program == nullptr) {
    throw std::invalid_argument("No shader named '" + shader->ShaderName() + "'");
  }
  return *program;
}

Color Material::GetColor(std::string_view name) const {
  return Lookup(colors_, name, Color{1, 1, 1, 1});
}

void Material::SetColor(std::string_view name, Color color) { Store(colors_, name, color); }

float Material::GetFloat(std::string_view name) const { return Lookup(floats_, name, 0.0f); }

void Material::SetFloat(std::string_view name, float value) { Store(floats_, name, value); }

int Material::GetInt(std::string_view name) const { return Lookup(ints_, name, 0); }

void Material::SetInt(std::string_view name, int value) { Store(ints_, name, value); }

Ref<Texture2D> Material::GetTexture(std::string_view name) const {
  return Lookup(textures_, name, Ref<Texture2D>());
}

void Material::SetTexture(std::string_view name, Ref<Texture2D> texture) {
  Store(textures_, name, std::move(texture));
}

bool Material::HasProperty(std::string_view name) const {
  // A property the program reads counts even while unset; any other name counts once a value of
  // some type is stored under it.
  return (name == kMainTexture && program_->usesTexture) ||
         (name == kColor && program_->usesTint) || (name == kEffectType && program_->usesEffect) ||
         colors_.contains(name) || floats_.contains(name) || ints_.contains(name) ||
         textures_.contains(name);
}

}  // namespace engine
