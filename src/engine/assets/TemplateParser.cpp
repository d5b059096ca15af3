/*
 * Reads scene object JSON into TemplateNode trees in two steps. ParseObject and ParseScene check
 * keys and value forms and recurse through the children, leaving the type and reader pointers
 * null. Bind then walks the same tree and fills those pointers from the registries, which has to
 * happen before TemplateBuilder uses a node, because the builder dereferences the component type
 * without a check.
 */
#include "engine/assets/TemplateParser.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>

#include "engine/assets/ObjectTemplate.h"

namespace engine {
namespace {

constexpr std::array<std::string_view, 9> kNodeKeys = {
    "name", "active", "layer", "tag", "rect", "transform", "components", "children", "template"};

// Refusing unknown keys turns a misspelt property into an error at its place in the document
// instead of a silently ignored value. A new node property must be added to kNodeKeys as well as
// read in ParseNode.
void CheckKeys(const DataFields& fields) {
  for (const std::string& key : fields.Keys()) {
    if (std::find(kNodeKeys.begin(), kNodeKeys.end(), key) == kNodeKeys.end()) {
      fields.Get(key).Fail("is not a scene object property");
    }
  }
}

// Null means there is nothing to read, and the builder then skips the reader. Fields without a
// reader are an error, since they would otherwise be lost.
const ComponentReaders::Reader* FieldReader(const DataFields& fields, std::string_view className) {
  if (fields.IsNull()) return nullptr;
  const ComponentReaders::Reader* reader = ComponentReaders::Find(className);
  if (reader == nullptr) {
    fields.Fail("the component type '" + std::string(className) + "' takes no fields");
  }
  return reader;
}

}  // namespace

TemplateNode TemplateParser::ParseObject(const DataFields& document) { return ParseNode(document); }

std::vector<TemplateNode> TemplateParser::ParseScene(const DataFields& document) {
  if (!document.IsObject()) document.Fail("a scene must be an object {\"roots\": [...]}");
  for (const std::string& key : document.Keys()) {
    if (key != "roots") document.Get(key).Fail("is not a scene property");
  }
  DataFields roots = document.Get("roots");
  if (!roots.IsArray()) roots.Fail("must be a list of scene objects");
  std::vector<TemplateNode> nodes;
  // The roots keep their order in the list, which is also the order in which they are built.
  for (std::size_t i = 0; i < roots.Count(); ++i) nodes.push_back(ParseNode(roots.At(i)));
  return nodes;
}

TemplateNode TemplateParser::ParseNode(const DataFields& fields) {
  if (!fields.IsObject()) fields.Fail("a scene object must be a JSON object");
  CheckKeys(fields);
  TemplateNode node;
  // Only the form and the declared type of the reference are checked here; whether it led to a
  // loaded template is left to Bind. isNested is kept apart from nested so that Bind can tell a
  // missing template from a node that copies none.
  if (fields.Has("template")) {
    DataFields nested = fields.Get("template");
    AssetReference reference = nested.AsReference();
    if (!AssetTypes::Matches(reference.type, AssetTypes::kSceneObject)) {
      nested.Get("type").Fail("a copied template has the type \"SceneObject\"");
    }
    node.isNested = true;
    node.nested = nested.AsAsset();
  }
  // Absent properties stay unset rather than taking a default, so a copying node overrides only
  // what it names.
  if (fields.Has("name")) node.name = fields.Get("name").AsText();
  if (fields.Has("active")) node.active = fields.Get("active").AsBool();
  if (fields.Has("layer")) {
    DataFields layer = fields.Get("layer");
    int value = layer.AsInt();
    // The message spells out the upper limit, so it must change together with kLayerCount.
    if (value < 0 || value >= SceneObject::kLayerCount) layer.Fail("must lie from 0 to 31");
    node.layer = value;
  }
  if (fields.Has("tag")) node.tag = fields.Get("tag").AsText();
  if (fields.GetBool("rect")) node.kind = TransformKind::Rect;
  if (fields.Has("transform")) {
    node.transform = fields.Get("transform");
    if (!node.transform.IsObject()) node.transform.Fail("must be an object of transform fields");
  }
  if (fields.Has("components")) ParseComponents(fields.Get("components"), node);
  if (fields.Has("children")) {
    DataFields children = fields.Get("children");
    if (!children.IsArray()) children.Fail("must be a list of scene objects");
    for (std::size_t i = 0; i < children.Count(); ++i) {
      node.children.push_back(ParseNode(children.At(i)));
    }
  }
  return node;
}

void TemplateParser::ParseComponents(const DataFields& list, TemplateNode& node) {
  if (!list.IsArray()) list.Fail("must be a list of components");
  for (std::size_t i = 0; i < list.Count(); ++i) {
    DataFields item = list.At(i);
    TemplateNode::ComponentSpec spec;
    if (item.IsText()) {
      spec.className = item.AsText();
    } else if (item.IsObject()) {
      spec.className = item.Get("type").AsText();
      // "type" is one of the keys, so {"type": "Camera"} alone leaves the fields null, while
      // adding "depth" gives two keys and keeps the item. The whole item is stored, so the
      // reader's fields still include "type".
      if (item.Keys().size() > 1) spec.fields = item;
    } else {
      item.Fail("a component is a class name or an object {\"type\": class name, …}");
    }
    if (spec.className.empty()) item.Fail("names no component type");
    node.components.push_back(std::move(spec));
  }
}

// Works depth first and throws at the first problem, which can leave the tree partly bound. It
// does not descend into the copied template, whose root must already have been bound when its
// ObjectTemplate was made.
void TemplateParser::Bind(TemplateNode& node) {
  if (node.isNested && !node.nested.As<ObjectTemplate>()) {
    throw std::runtime_error("the object template it copies is not loaded");
  }
  for (TemplateNode::ComponentSpec& spec : node.components) {
    spec.type = ComponentRegistry::FindType(spec.className);
    if (spec.type == nullptr) {
      throw std::runtime_error("Unknown component type '" + spec.className + "'.");
    }
    // Runs after the type lookup, so an unknown component is reported as such and not as one that
    // takes no fields.
    spec.reader = FieldReader(spec.fields, spec.className);
  }
  for (TemplateNode& child : node.children) Bind(child);
}

}  // namespace engine
