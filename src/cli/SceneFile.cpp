/*
 * Turns a JSON scene description into live scene objects, and answers whether a description
 * mentions a given component class. Both paths read the file the same way but differ in
 * strictness: Build throws an Error at the first mistake, while Holds skips over malformed parts
 * and reports false. Building goes depth first, each object being finished with its components
 * before its children are created.
 */
#include "cli/SceneFile.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <system_error>

#include "engine/assets/ComponentReaders.h"
#include "engine/assets/DataFields.h"
#include "engine/core/FileIo.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace vesk::cli {
namespace {

using nlohmann::json;

class Builder {
 public:
  // Keeps the file name only to put it in front of error messages.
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
    const bool rect = description.value("rect", false);
    engine::SceneObject* object = engine::SceneObject::Create(
        name, rect ? engine::TransformKind::Rect : engine::TransformKind::Plain);
    // The parent is set before the transform fields are read, so those fields apply to a transform
    // already in its place in the hierarchy.
    if (parent != nullptr) {
      object->GetTransform()->SetParent(parent->GetTransform(), false);
    }
    if (description.contains("layer")) object->SetLayer(Layer(description.at("layer")));
    if (description.contains("transform")) {
      SetFields(*object->GetTransform(), rect ? "RectTransform" : "Transform",
                description.at("transform"));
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

  int Layer(const json& layer) {
    // Only JSON integers pass: 3.0 is a floating-point number to the library and is refused, as
    // are text and true.
    if (!layer.is_number_integer() || layer.get<int>() < 0 ||
        layer.get<int>() >= engine::SceneObject::kLayerCount) {
      Fail("\"layer\" must be a whole number from 0 to " +
           std::to_string(engine::SceneObject::kLayerCount - 1));
    }
    return layer.get<int>();
  }

  // A class name, or {"type": class name, field: value, …} with the fields
  // an object template would give it.
  void AddComponent(engine::SceneObject& object, const json& entry) {
    // An object without "type" leaves the pointer on the entry itself, which is no string, so it
    // fails the next check like a number would.
    const json* type = entry.is_object() && entry.contains("type") ? &entry.at("type") : &entry;
    if (!type->is_string()) {
      Fail("component types must be class names");
    }
    const std::string className = type->get<std::string>();
    // Looked up before anything is added, so that a misspelt class is reported with the file's
    // name.
    if (engine::ComponentRegistry::FindType(className) == nullptr) {
      Fail("unknown component type '" + className + "'");
    }
    engine::Component* component = engine::ComponentRegistry::AddComponent(object, className);
    if (entry.is_object()) SetFields(*component, className, entry);
  }

  // Takes the entry by value, because "type" is erased from it and the document must stay as it
  // was read.
  void SetFields(engine::Component& component, const std::string& className, json entry) {
    if (!entry.is_object()) Fail("the fields of " + className + " must be an object");
    entry.erase("type");
    // An entry such as {"type": "X"} is empty by now and passes even for a class that has no field
    // reader.
    if (entry.empty()) return;
    const engine::ComponentReaders::Reader* reader = engine::ComponentReaders::Find(className);
    if (reader == nullptr) {
      Fail("the component type '" + className + "' takes no fields");
    }
    try {
      (*reader)(component, engine::DataFields::Parse(entry.dump()));
    } catch (const std::runtime_error& error) {
      Fail(className + ": " + error.what());
    }
  }

  const json& Require(const json& object, const char* key, json::value_t type) {
    if (!object.is_object() || !object.contains(key) || object.at(key).type() != type) {
      Fail(std::string("\"") + key + "\" is missing or has the wrong type");
    }
    return object.at(key);
  }

  const json& Optional(const json& object, const char* key) {
    // Static because a reference is returned: a local array would be gone by the time the caller
    // loops over it.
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

// Searches components first and then children, to any depth. Absent lists are replaced by empty
// arrays, which also ends the recursion.
bool Holds(const json& objects, std::string_view className) {
  if (!objects.is_array()) return false;
  for (const json& object : objects) {
    if (!object.is_object()) continue;
    for (const json& entry : object.value("components", json::array())) {
      // Both forms of an entry, a bare class name or an object with "type", are reduced to one
      // value here. A missing type gives null, which is no string and matches nothing.
      const json& type = entry.is_object() ? entry.value("type", json()) : entry;
      if (type.is_string() && type.get<std::string>() == className) return true;
    }
    if (Holds(object.value("children", json::array()), className)) return true;
  }
  return false;
}

}  // namespace

bool SceneFile::Holds(const std::filesystem::path& file, std::string_view className) {
  auto text = ReadWhole(file);
  if (!text) return false;
  // With exceptions turned off, invalid JSON yields a discarded value, which is not an object, so
  // the answer is false.
  const json document = json::parse(*text, nullptr, false);
  // The cli:: prefix is needed: inside this member function, plain Holds would find the class's
  // own method and not the helper above.
  return document.is_object() && cli::Holds(document.value("objects", json()), className);
}

void SceneFile::Build(const std::filesystem::path& file) {
  auto text = ReadWhole(file);
  if (!text) {
    throw Error(file.string() + ": cannot be read");
  }
  json document = json::parse(*text, nullptr, false);
  if (document.is_discarded()) {
    throw Error(file.string() + ": not valid JSON");
  }
  // Require, the first step of BuildAll, rejects a document that is not an object, so only the
  // JSON syntax is checked here.
  Builder(file).BuildAll(document);
}

}  // namespace vesk::cli
