#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/assets/ComponentReaders.h"
#include "engine/assets/DataFields.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace engine {

// One scene object of an object template or a scene, as read from its JSON:
//   {"name": "bar", "active": true, "layer": 5, "tag": "Untagged",
//    "rect": true, "transform": {"anchoredPosition": [0, 40]},
//    "components": ["Image", {"type": "Camera", "depth": 1}],
//    "children": [...]}
// A node with "template": {"$asset": …} is a copy of that object template,
// with whatever else the node gives set over the copy.
struct TemplateNode {
  struct ComponentSpec {
    std::string className;
    DataFields fields;  // null when the component takes its defaults
    // Found by TemplateParser::Bind.
    const ComponentType* type = nullptr;
    const ComponentReaders::Reader* reader = nullptr;
  };

  std::optional<std::string> name;
  std::optional<bool> active;
  std::optional<int> layer;
  std::optional<std::string> tag;
  TransformKind kind = TransformKind::Plain;
  DataFields transform;  // null when the transform keeps its defaults
  std::vector<ComponentSpec> components;
  std::vector<TemplateNode> children;
  Ref<Object> nested;  // the object template this node copies
  bool isNested = false;
};

}  // namespace engine
