/*
 * Forwards drops and pointer hover on a drop target to script functions. The three callbacks
 * follow one pattern: wrap the event data, then call the matching function with mTarget through
 * ScriptHandler.
 */
#include "vesk/ui/DropEventListener.h"

#include <stdexcept>
#include <utility>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "vesk/ui/ScriptHandler.h"
#include "vesk/ui/SharedPointerData.h"

namespace vesk {

DropEventListener* DropEventListener::Get(engine::SceneObject* go, luabind::LuaTable target) {
  if (go == nullptr) throw std::invalid_argument("DropEventListener.Get needs a scene object.");
  auto* listener = go->GetComponent<DropEventListener>();
  if (listener == nullptr) listener = go->AddComponent<DropEventListener>();
  // Set on every call, so the last caller's target wins for all three handlers; the handlers
  // themselves are left as they were.
  listener->mTarget = std::move(target);
  return listener;
}

DropEventListener* DropEventListener::Get(engine::Transform* tf, luabind::LuaTable target) {
  if (tf == nullptr) throw std::invalid_argument("DropEventListener.Get needs a transform.");
  return Get(tf->GetSceneObject(), std::move(target));
}

void DropEventListener::OnDrop(engine::PointerEventData& eventData) {
  // A named local, so the wrapper outlives the script call that uses what Get returns.
  const SharedPointerData shared(eventData);
  ScriptHandler::Call(onDrop, mTarget, shared.Get());
}

void DropEventListener::OnPointerEnter(engine::PointerEventData& eventData) {
  const SharedPointerData shared(eventData);
  ScriptHandler::Call(onPointerEnter, mTarget, shared.Get());
}

void DropEventListener::OnPointerExit(engine::PointerEventData& eventData) {
  const SharedPointerData shared(eventData);
  ScriptHandler::Call(onPointerExit, mTarget, shared.Get());
}

void DropEventListener::OnDestroy() {
  onDrop = {};
  onPointerEnter = {};
  onPointerExit = {};
  mTarget = {};
}

}  // namespace vesk
