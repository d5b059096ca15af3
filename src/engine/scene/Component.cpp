/*
 * Forwards a component's name, transform and searches to the scene object it is attached to, and
 * falls back to its own name or nullptr while there is none. Cloning goes through the
 * ComponentRegistry, destruction through SceneGraph.
 */
#include "engine/scene/Component.h"

#include <stdexcept>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneGraph.h"
#include "engine/scene/SceneObject.h"

namespace engine {

// Copies only the Object part; sceneObject_ and destroying_ take their defaults, so a copy starts
// unattached.
Component::Component(const Component& other) : Object(other) {}

const std::string& Component::Name() const {
  return sceneObject_ ? sceneObject_->Name() : Object::Name();
}

void Component::SetName(std::string name) {
  if (sceneObject_) {
    // Renames the whole scene object, and with it every other component on it.
    sceneObject_->SetName(std::move(name));
  } else {
    Object::SetName(std::move(name));
  }
}

Transform* Component::GetTransform() const {
  return sceneObject_ ? sceneObject_->GetTransform() : nullptr;
}

std::unique_ptr<Component> Component::Clone() const {
  // Matches the exact class, so an unregistered subclass of a registered type throws here instead
  // of being cut down to its base.
  const ComponentType* type = ComponentRegistry::TypeOf(*this);
  if (type == nullptr) {
    throw std::logic_error("The component type '" + TypeName() +
                           "' cannot be copied: register it with the ComponentRegistry.");
  }
  return type->copy(*this);
}

void Component::OnCloned(const CloneMap&) {}

Component* Component::FindOnObject(Match match) const {
  return sceneObject_ ? sceneObject_->FindComponent(match) : nullptr;
}

Component* Component::FindInParent(Match match, bool includeInactive) const {
  return sceneObject_ ? sceneObject_->FindComponentInParent(match, includeInactive) : nullptr;
}

Component* Component::FindInChildren(Match match, bool includeInactive) const {
  return sceneObject_ ? sceneObject_->FindComponentInChildren(match, includeInactive) : nullptr;
}

void Component::DestroyNow() { SceneGraph::DestroyComponent(*this); }

}  // namespace engine
