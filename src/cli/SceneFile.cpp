#include "cli/SceneFile.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <system_error>

#include "engine/core/FileIo.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace vesk::cli {
namespace {

using nlohmann::json;

class Builder {
 public:
  explicit Builder(const std::filesystem::path& file) : file_(file.string()) {}

  void BuildAll(const json& document) {
    const json& objects = Require(document, "objects", json::value_t::array);
    for (const json& object : objects) {
      BuildObject(object, nullptr);
    }
  }

 private:
  void BuildObject(const json& description, engine::SceneObject* parent) {
    if (!description.is_object()) {
      Fail("every scene object must be a JSON object");
    }
    const std::string name = description.value("name", "New Scene Object");
    engine::SceneObject* object = engine::SceneObject::Create(name);
    if (parent != nullptr) {
      object->GetTransform()->SetParent(parent->GetTransform(), false);
    }
    // Before the components, so those of an inactive object wait for it.
    object->SetActive(description.value("active", true));
    for (const json& type : Optional(description, "components")) {
      AddComponent(*object, type);
    }
    for (const json& child : Optional(description, "children")) {
      BuildObject(child, object);
    }
  }

  void AddComponent(engine::SceneObject& object, const json& type) {
    if (!type.is_string()) {
      Fail("component types must be class names");
    }
    const std::string className = type.get<std::string>();
    if (engine::ComponentRegistry::FindType(className) == nullptr) {
      Fail("unknown component type '" + className + "'");
    }
    engine::ComponentRegistry::AddComponent(object, className);
  }

  const json& Require(const json& object, const char* key, json::value_t type) {
    if (!object.is_object() || !object.contains(key) || object.at(key).type() != type) {
      Fail(std::string("\"") + key + "\" is missing or has the wrong type");
    }
    return object.at(key);
  }

  const json& Optional(const json& object, const char* key) {
    static const json empty = json::array();
    if (!object.contains(key)) {
      return empty;
    }
    if (!object.at(key).is_array()) {
      Fail(std::string("\"") + key + "\" must be a list");
    }
    return object.at(key);
  }

  [[noreturn]] void Fail(const std::string& what) { throw SceneFile::Error(file_ + ": " + what); }

  std::string file_;
};

// Missing and unreadable files alike: none.
std::optional<std::string> ReadWhole(const std::filesystem::path& file) {
  try {
    return engine::FileIo::ReadText(file);
  } catch (const std::system_error&) {
    return std::nullopt;
  }
}

}  // namespace

void SceneFile::Build(const std::filesystem::path& file) {
  auto text = ReadWhole(file);
  if (!text) {
    throw Error(file.string() + ": cannot be read");
  }
  json document = json::parse(*text, nullptr, false);
  if (document.is_discarded()) {
    throw Error(file.string() + ": not valid JSON");
  }
  Builder(file).BuildAll(document);
}

}  // namespace vesk::cli
