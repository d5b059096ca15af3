/*
 * Filters event handlers, both when they are collected and again just before each one is called.
 */
#include "engine/ui/ExecuteEvents.h"

namespace engine {

bool ExecuteEvents::Listens(const Component& component) {
  if (component.IsBeingDestroyed() || component.IsDestroyed()) return false;
  const auto* behaviour = dynamic_cast<const Behaviour*>(&component);
  return behaviour == nullptr || behaviour->IsActiveAndEnabled();
}

}  // namespace engine
