#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/assets/DataFields.h"
#include "engine/scene/Component.h"

namespace engine {

// How the fields an object template gives a component are set on it, by the
// component's class name. A module that adds a component type registers its
// reader beside the type (ComponentRegistry). "Transform", "RectTransform"
// and "Camera" are known from the start. Main thread only.
class ComponentReaders {
 public:
  using Reader = std::function<void(Component&, const DataFields&)>;

  // Replaces an earlier reader of that name.
  template <typename T>
  static void Register(std::string className, std::function<void(T&, const DataFields&)> read) {
    static_assert(std::is_base_of_v<Component, T>, "T must be a component");
    Add(std::move(className),
        [read = std::move(read)](Component& component, const DataFields& fields) {
          read(static_cast<T&>(component), fields);
        });
  }
  // The reader of that name, or nullptr.
  static const Reader* Find(std::string_view className);

 private:
  static void Add(std::string className, Reader reader);
};

}  // namespace engine
