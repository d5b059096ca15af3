/*
 * Maps class names and C++ types to descriptions that can create, copy and recognise components.
 * Both maps live in one registry, filled with the built-in types on first use. Name lookups serve
 * creation and searching, while the type lookup serves cloning.
 */
#include "engine/scene/ComponentRegistry.h"

#include <map>
#include <stdexcept>
#include <unordered_map>

#include "engine/scene/Camera.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// byName owns the descriptions and byType points at them; holding them by unique_ptr keeps their
// addresses fixed. std::less<> allows lookup by string_view without building a string.
struct Registry {
  std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName;
  std::unordered_map<std::type_index, const ComponentType*> byType;
};

// The name must not be taken: byName would then drop the new description while byType could still
// point to it. Register checks this first. A type inserted under a second name keeps its first
// entry in byType.
void Insert(Registry& registry, ComponentType type) {
  auto owned = std::make_unique<ComponentType>(std::move(type));
  registry.byType.emplace(owned->type, owned.get());
  std::string name = owned->name;
  registry.byName.emplace(std::move(name), std::move(owned));
}

Registry& Types() {
  static Registry* registry = [] {
    auto* created = new Registry();
    Insert(*created, ComponentType::Describe<Transform>("Transform"));
    Insert(*created, ComponentType::Describe<RectTransform>("RectTransform"));
    Insert(*created, ComponentType::Describe<Camera>("Camera"));
    return created;
  }();
  return *registry;
}

}  // namespace

void ComponentRegistry::Register(ComponentType type) {
  Registry& registry = Types();
  auto found = registry.byName.find(type.name);
  if (found != registry.byName.end()) {
    if (found->second->type == type.type) return;
    throw std::logic_error("Another component type is already registered as '" + type.name + "'.");
  }
  Insert(registry, std::move(type));
}

const ComponentType* ComponentRegistry::FindType(std::string_view className) {
  Registry& registry = Types();
  auto found = registry.byName.find(className);
  return found == registry.byName.end() ? nullptr : found->second.get();
}

const ComponentType* ComponentRegistry::TypeOf(const Component& component) {
  Registry& registry = Types();
  // typeid on a reference gives the object's dynamic class, so a derived class does not match its
  // base's entry.
  auto found = registry.byType.find(std::type_index(typeid(component)));
  return found == registry.byType.end() ? nullptr : found->second;
}

Component* ComponentRegistry::AddComponent(SceneObject& object, std::string_view className) {
  const ComponentType* type = FindType(className);
  if (type == nullptr) {
    throw std::invalid_argument("Unknown component type '" + std::string(className) + "'.");
  }
  return object.AddComponent(type->create());
}

Component* ComponentRegistry::GetComponent(const SceneObject& object, std::string_view className) {
  const ComponentType* type = FindType(className);
  if (type == nullptr) return nullptr;
  for (Component* component : object.GetComponents()) {
    // Accepts derived types too, so asking for "Transform" also finds any component whose class
    // derives from it.
    if (type->isInstance(*component)) return component;
  }
  return nullptr;
}

}  // namespace engine
