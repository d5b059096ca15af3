#pragma once

#include <vector>

#include "engine/assets/TemplateNode.h"

namespace engine {

class Transform;

// Makes scene objects from bound template nodes (TemplateParser::Bind).
// A hierarchy is built below an inactive root and activated last, so every
// component has its fields before its first message.
class TemplateBuilder {
 public:
  // The hierarchy of `node` as a new root of the active scene, or below
  // `parent` with the template's local values.
  static SceneObject* Build(const TemplateNode& node, Transform* parent = nullptr);

 private:
  static SceneObject* CreateObject(const TemplateNode& node, Transform* parent);
  // Sets the node's properties, components and children on `object`; the
  // active flag goes to `active` for the root and onto the object otherwise.
  static void Fill(const TemplateNode& node, SceneObject& object, bool* rootActive);
};

}  // namespace engine
