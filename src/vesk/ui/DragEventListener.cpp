/*
 * Forwards drag events from the engine to script functions. Each callback wraps the event data in
 * a SharedPointerData local and passes what its Get returns, with mTarget, through ScriptHandler.
 */
#include "vesk/ui/DragEventListener.h"

#include <stdexcept>
#include <utility>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "vesk/ui/ScriptHandler.h"
#include "vesk/ui/SharedPointerData.h"

namespace vesk {

DragEventListener* DragEventListener::Get(engine::SceneObject* go, luabind::LuaTable target) {
  if (go == nullptr) throw std::invalid_argument("DragEventListener.Get needs a scene object.");
  auto* listener = go->GetComponent<DragEventListener>();
  if (listener == nullptr) listener = go->AddComponent<DragEventListener>();
  // Runs for a reused listener too, so a second Get without a target replaces the earlier table
  // with an empty one, while handlers already set stay.
  listener->mTarget = std::move(target);
  return listener;
}

DragEventListener* DragEventListener::Get(engine::Transform* tf, luabind::LuaTable target) {
  if (tf == nullptr) throw std::invalid_argument("DragEventListener.Get needs a transform.");
  return Get(tf->GetSceneObject(), std::move(target));
}

void DragEventListener::OnBeginDrag(engine::PointerEventData& eventData) {
  const SharedPointerData shared(eventData);
  ScriptHandler::Call(onBeginDrag, mTarget, shared.Get());
}

void DragEventListener::OnDrag(engine::PointerEventData& eventData) {
  const SharedPointerData shared(eventData);
  ScriptHandler::Call(onDrag, mTarget, shared.Get());
}

void DragEventListener::OnEndDrag(engine::PointerEventData& eventData) {
  const SharedPointerData shared(eventData);
  ScriptHandler::Call(onEndDrag, mTarget, shared.Get());
}

// Resets the script functions and the target table, so the destroyed listener holds no reference
// to them.
void DragEventListener::OnDestroy() {
  onBeginDrag = {};
  onDrag = {};
  onEndDrag = {};
  mTarget = {};
}

}  // namespace vesk
