#pragma once

#include <vector>

#include "engine/assets/DataFields.h"
#include "engine/assets/TemplateNode.h"

namespace engine {

// Reads object templates and scenes from their JSON. Parsing checks the
// form only, so the packing tool can check content without the component
// types of the game; Bind then finds the types. Both throw
// std::runtime_error naming the place in the document and what is wrong.
class TemplateParser {
 public:
  static TemplateNode ParseObject(const DataFields& document);
  // {"roots": [node, …]}
  static std::vector<TemplateNode> ParseScene(const DataFields& document);

  // Finds each component's registered type and field reader. Fails for an
  // unknown component type, fields for a type without a reader, and a
  // "template" that is not a loaded object template.
  static void Bind(TemplateNode& node);

 private:
  static TemplateNode ParseNode(const DataFields& fields);
  static void ParseComponents(const DataFields& list, TemplateNode& node);
};

}  // namespace engine
