/*
 * Routes an element's pointer events to script handlers and to the click-feedback script. Pointer
 * callbacks go through Deliver, which calls the handler first and the feedback hook second; select
 * and submit call their handler directly and trigger no feedback. The Pass methods take the other
 * direction: they raycast at the event's position and send the event on to another element.
 */
#include "vesk/ui/EventListener.h"

#include <stdexcept>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/RaycastResult.h"
#include "vesk/ui/ScriptHandler.h"
#include "vesk/ui/SharedPointerData.h"

namespace vesk {

EventListener* EventListener::Get(engine::SceneObject* go, luabind::LuaTable target, bool effect) {
  if (go == nullptr) throw std::invalid_argument("EventListener.Get needs a scene object.");
  auto* listener = go->GetComponent<EventListener>();
  if (listener == nullptr) listener = go->AddComponent<EventListener>();
  listener->mTarget = std::move(target);
  listener->mClickEffect = effect;
  return listener;
}

EventListener* EventListener::Get(engine::Transform* tf, luabind::LuaTable target, bool effect) {
  if (tf == nullptr) throw std::invalid_argument("EventListener.Get needs a transform.");
  return Get(tf->GetSceneObject(), std::move(target), effect);
}

// The feedback script is loaded only if the base Awake leaves no script class name, so a class
// named on the object takes precedence.
void EventListener::Awake() {
  LuaBehaviourBase::Awake();
  if (LuaClassName().empty() && mClickEffect) DoFile(kClickEffectClass);
}

void EventListener::OnDestroy() {
  // The handlers and the target are released before the base class runs its own teardown.
  DropHandlers();
  LuaBehaviourBase::OnDestroy();
}

void EventListener::DropHandlers() {
  // A new handler field must be added to this list, or its script function stays referenced after
  // the listener is destroyed.
  for (luabind::LuaFunction* handler :
       {&onClick, &onDown, &onUp, &onEnter, &onExit, &onSelect, &onUpdateSelect, &onSubmit}) {
    *handler = {};
  }
  mTarget = {};
}

void EventListener::OnPointerClick(engine::PointerEventData& eventData) {
  Deliver(onClick, LuaHookMethod::OnClick, eventData);
}

void EventListener::OnPointerDown(engine::PointerEventData& eventData) {
  Deliver(onDown, LuaHookMethod::OnPointerDown, eventData);
}

void EventListener::OnPointerUp(engine::PointerEventData& eventData) {
  Deliver(onUp, LuaHookMethod::OnPointerUp, eventData);
}

void EventListener::OnPointerEnter(engine::PointerEventData& eventData) {
  Deliver(onEnter, LuaHookMethod::OnPointerEnter, eventData);
}

void EventListener::OnPointerExit(engine::PointerEventData& eventData) {
  Deliver(onExit, LuaHookMethod::OnPointerExit, eventData);
}

void EventListener::OnSelect(engine::PointerEventData& eventData) {
  const SharedPointerData shared(eventData);
  ScriptHandler::Call(onSelect, mTarget, GetSceneObject(), shared.Get());
}

void EventListener::OnSubmit(engine::PointerEventData& eventData) {
  const SharedPointerData shared(eventData);
  // Passes the event data alone; the other handlers receive the scene object before it.
  ScriptHandler::Call(onSubmit, mTarget, shared.Get());
}

void EventListener::Deliver(const luabind::LuaFunction& handler, LuaHookMethod hook,
                            engine::PointerEventData& eventData) {
  const SharedPointerData shared(eventData);
  ScriptHandler::Call(handler, mTarget, GetSceneObject(), shared.Get());
  // An exception from the handler call above skips this, so a failed handler gives no feedback.
  if (mClickEffect) Fire(hook, shared.Get());
}

void EventListener::PassPointerDownEvent(engine::PointerEventData& data) {
  Pass<engine::IPointerDownHandler>(data, &engine::IPointerDownHandler::OnPointerDown);
}

void EventListener::PassPointerUpEvent(engine::PointerEventData& data) {
  Pass<engine::IPointerUpHandler>(data, &engine::IPointerUpHandler::OnPointerUp);
}

void EventListener::PassPointerClickEvent(engine::PointerEventData& data) {
  Pass<engine::IPointerClickHandler>(data, &engine::IPointerClickHandler::OnPointerClick);
}

// Defined here rather than in the header because its only uses are the three methods above.
template <typename Handler>
void EventListener::Pass(engine::PointerEventData& data,
                         void (Handler::*method)(engine::PointerEventData&)) {
  engine::EventSystem* system = engine::EventSystem::Current();
  if (system == nullptr) return;
  std::vector<engine::RaycastResult> hits;
  system->RaycastAll(data.position, hits);
  for (const engine::RaycastResult& hit : hits) {
    // Without this skip the event could come straight back to this listener, and a handler that
    // passes it on would loop. For the hits own object, child, panel, the child receives it.
    if (hit.gameObject.Get() == GetSceneObject()) continue;
    // Written before the call so the receiver sees its own hit; the caller's event data keeps the
    // new value afterwards.
    data.pointerCurrentRaycast = hit;
    engine::ExecuteEvents::Execute<Handler>(hit.gameObject, data, method);
    return;
  }
}

}  // namespace vesk
