#pragma once

#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

// Sends an event to the handlers of one kind on an object: the components
// that implement the handler interface and, when they are behaviours, are
// active and enabled. Handlers destroyed by an earlier one are skipped.
class ExecuteEvents {
 public:
  template <typename Handler>
  using Method = void (Handler::*)(PointerEventData&);

  // Whether the object had a handler; nothing for an empty or destroyed one.
  template <typename Handler>
  static bool Execute(const Ref<SceneObject>& target, PointerEventData& data,
                      Method<Handler> method);
  // The object or its nearest parent with such a handler, or an empty Ref.
  template <typename Handler>
  static Ref<SceneObject> GetEventHandler(const Ref<SceneObject>& start);
  // Sends to the nearest handler upwards; returns its object.
  template <typename Handler>
  static Ref<SceneObject> ExecuteHierarchy(const Ref<SceneObject>& start, PointerEventData& data,
                                           Method<Handler> method);

 private:
  static bool Listens(const Component& component);
  template <typename Handler>
  static bool HasHandler(const SceneObject& object);
};

template <typename Handler>
bool ExecuteEvents::HasHandler(const SceneObject& object) {
  for (Component* component : object.GetComponents()) {
    if (dynamic_cast<Handler*>(component) && Listens(*component)) return true;
  }
  return false;
}

template <typename Handler>
bool ExecuteEvents::Execute(const Ref<SceneObject>& target, PointerEventData& data,
                            Method<Handler> method) {
  if (!target) return false;
  std::vector<Ref<Component>> handlers;
  for (Component* component : target->GetComponents()) {
    if (dynamic_cast<Handler*>(component) && Listens(*component)) handlers.emplace_back(component);
  }
  for (const Ref<Component>& handler : handlers) {
    if (handler && Listens(*handler)) (dynamic_cast<Handler*>(handler.Get())->*method)(data);
  }
  return !handlers.empty();
}

template <typename Handler>
Ref<SceneObject> ExecuteEvents::GetEventHandler(const Ref<SceneObject>& start) {
  for (const Transform* at = start ? start->GetTransform() : nullptr; at != nullptr;
       at = at->Parent()) {
    if (HasHandler<Handler>(*at->GetSceneObject())) return Ref<SceneObject>(at->GetSceneObject());
  }
  return {};
}

template <typename Handler>
Ref<SceneObject> ExecuteEvents::ExecuteHierarchy(const Ref<SceneObject>& start,
                                                 PointerEventData& data, Method<Handler> method) {
  Ref<SceneObject> handler = GetEventHandler<Handler>(start);
  Execute<Handler>(handler, data, method);
  return handler;
}

}  // namespace engine
