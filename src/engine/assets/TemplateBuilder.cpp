/*
 * Turns bound template nodes into live scene objects. Build creates the root and switches it off,
 * Fill applies the node's values and recurses into its children, and only then is the root
 * parented and given its final active state. A node that copies another template is filled from
 * that template first and from its own values afterwards.
 */
#include "engine/assets/TemplateBuilder.h"

#include <exception>

#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Console.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// The lookups run once, on the first call, and both results are dereferenced unchecked, so both
// readers must be registered before anything is built.
const ComponentReaders::Reader& TransformReader(const SceneObject& object) {
  static const ComponentReaders::Reader* plain = ComponentReaders::Find("Transform");
  static const ComponentReaders::Reader* rect = ComponentReaders::Find("RectTransform");
  return object.GetRectTransform() != nullptr ? *rect : *plain;
}

// A reader that fails leaves the defaults of what it had not set yet; the
// object is still built, as when a behaviour's message fails.
void Read(const ComponentReaders::Reader& reader, Component& component, const DataFields& fields,
          const SceneObject& object) {
  try {
    reader(component, fields);
  } catch (const std::exception& e) {
    Console::Error("Cannot set the fields of '" + component.TypeName() + "' on '" + object.Name() +
                   "': " + e.what());
  }
}

// The unchecked cast relies on Bind having verified that nested holds an ObjectTemplate.
const TemplateNode& Copied(const TemplateNode& node) {
  return static_cast<const ObjectTemplate&>(*node.nested).Root();
}

}  // namespace

SceneObject* TemplateBuilder::Build(const TemplateNode& node, Transform* parent) {
  SceneObject* root = CreateObject(node, nullptr);
  root->SetActive(false);
  // Holds the root's flag until the end; it stays true when no node in the chain sets one.
  bool active = true;
  Fill(node, *root, &active);
  if (parent != nullptr) root->GetTransform()->SetParent(parent, false);
  root->SetActive(active);
  return root;
}

SceneObject* TemplateBuilder::CreateObject(const TemplateNode& node, Transform* parent) {
  // The transform kind comes from the innermost template of the chain, so "rect" on a copying node
  // has no effect.
  const TemplateNode* shape = &node;
  while (shape->isNested) shape = &Copied(*shape);
  SceneObject* object = SceneObject::Create("New Scene Object", shape->kind);
  if (parent != nullptr) object->GetTransform()->SetParent(parent, false);
  return object;
}

void TemplateBuilder::Fill(const TemplateNode& node, SceneObject& object, bool* rootActive) {
  // Runs first so that the node's own values win: a template with layer 5 copied by a node with
  // layer 8 ends at 8. Components and children are added to the template's, not exchanged for
  // them.
  if (node.isNested) Fill(Copied(node), object, rootActive);
  if (node.name) object.SetName(*node.name);
  if (node.layer) object.SetLayer(*node.layer);
  if (node.tag) object.SetTag(*node.tag);
  if (!node.transform.IsNull()) {
    Read(TransformReader(object), *object.GetTransform(), node.transform, object);
  }
  if (node.active) {
    if (rootActive != nullptr) {
      *rootActive = *node.active;
    } else {
      object.SetActive(*node.active);
    }
  }
  for (const TemplateNode::ComponentSpec& spec : node.components) {
    Component* component = object.AddComponent(spec.type->create());
    if (spec.reader != nullptr) Read(*spec.reader, *component, spec.fields, object);
  }
  for (const TemplateNode& child : node.children) {
    // The child is attached before it is filled, so its transform fields are read with the parent
    // already in place.
    SceneObject* created = CreateObject(child, object.GetTransform());
    Fill(child, *created, nullptr);
  }
}

}  // namespace engine
