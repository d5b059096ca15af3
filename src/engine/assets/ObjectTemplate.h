#pragma once

#include <string>

#include "engine/assets/TemplateNode.h"
#include "engine/scene/Object.h"

namespace engine {

class Transform;

// A stored hierarchy of scene objects (a bundle asset of type
// "SceneObject"): instantiating it builds a new copy in the active scene,
// its components created by class name through the component registry.
class ObjectTemplate final : public Object {
 public:
  // `root` must be bound (TemplateParser::Bind).
  ObjectTemplate(std::string name, TemplateNode root)
      : Object(std::move(name)), root_(std::move(root)) {}

  const TemplateNode& Root() const { return root_; }

  // The copy's root is named after the template with "(Clone)" appended and
  // becomes a root of the active scene, or a child of `parent` keeping the
  // template's local values.
  SceneObject* Instantiate(Transform* parent = nullptr) const;

 private:
  TemplateNode root_;
};

}  // namespace engine
