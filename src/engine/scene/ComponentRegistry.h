#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "engine/scene/Component.h"
#include "engine/scene/Forward.h"

namespace engine {

// A component type known by its class name.
struct ComponentType {
  std::string name;
  std::type_index type;
  std::function<std::unique_ptr<Component>()> create;
  std::function<std::unique_ptr<Component>(const Component&)> copy;
  std::function<bool(const Component&)> isInstance;  // of this type or one derived from it

  template <typename T>
  static ComponentType Describe(std::string name);
};

// Component types by class name, so object templates and scripts can create
// and find components by name. "Transform", "RectTransform" and "Camera" are
// known from the start. Registered types must be default-constructible and
// copyable (Instantiate copies them). Main thread only.
class ComponentRegistry {
 public:
  // Registering the same type under the same name again does nothing;
  // another type under a taken name throws std::logic_error.
  template <typename T>
  static void RegisterComponent(std::string className);

  // The type of that name, or nullptr.
  static const ComponentType* FindType(std::string_view className);
  // The registered type of exactly this component's class, or nullptr.
  static const ComponentType* TypeOf(const Component& component);

  // A new component of that type on `object`. Throws std::invalid_argument
  // "Unknown component type '<name>'." for a name not registered.
  static Component* AddComponent(SceneObject& object, std::string_view className);
  // The first component on `object` of that type (or derived from it);
  // nullptr when there is none or the name is unknown.
  static Component* GetComponent(const SceneObject& object, std::string_view className);

 private:
  static void Register(ComponentType type);
};

template <typename T>
ComponentType ComponentType::Describe(std::string name) {
  static_assert(std::is_base_of_v<Component, T>, "T must be a component");
  static_assert(std::is_default_constructible_v<T>, "T must be default-constructible");
  static_assert(std::is_copy_constructible_v<T>, "T must be copyable");
  return ComponentType{
      std::move(name),
      std::type_index(typeid(T)),
      [] { return std::unique_ptr<Component>(std::make_unique<T>()); },
      [](const Component& original) {
        return std::unique_ptr<Component>(std::make_unique<T>(static_cast<const T&>(original)));
      },
      [](const Component& component) { return dynamic_cast<const T*>(&component) != nullptr; },
  };
}

template <typename T>
void ComponentRegistry::RegisterComponent(std::string className) {
  Register(ComponentType::Describe<T>(std::move(className)));
}

}  // namespace engine
