/*
 * Turns pointer samples into enter, exit, press, drag, click, drop and scroll calls on scene
 * objects. Each sample refreshes the layout, raycasts at its position and updates the state kept
 * for its pointer id, and the phase then picks the handlers to call. Press records which objects a
 * later move or release may address, MoveOrDrag may withdraw the click, and Release clears the
 * record. Submit bypasses all of this and goes to the selected object.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IDropHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/IScrollHandler.h"
#include "engine/ui/ISubmitHandler.h"
#include "engine/ui/PointerSource.h"

namespace engine {
namespace {

// The last one enabled is the current system. When it is disabled, the one enabled before it takes
// over.
std::vector<EventSystem*>& EnabledSystems() {
  static std::vector<EventSystem*> systems;
  return systems;
}

// Nearest first, starting with the object itself; an empty reference gives an empty chain.
std::vector<Ref<SceneObject>> SelfAndParents(const Ref<SceneObject>& object) {
  std::vector<Ref<SceneObject>> chain;
  for (const Transform* at = object ? object->GetTransform() : nullptr; at != nullptr;
       at = at->Parent()) {
    chain.emplace_back(at->GetSceneObject());
  }
  return chain;
}

bool Contains(const std::vector<Ref<SceneObject>>& chain, const Ref<SceneObject>& object) {
  return std::find(chain.begin(), chain.end(), object) != chain.end();
}

}  // namespace

// Only the drag threshold is taken over from the original, not its pointers or selection.
EventSystem::EventSystem(const EventSystem& other)
    : Behaviour(other), dragThreshold_(other.dragThreshold_) {}

EventSystem::~EventSystem() { std::erase(EnabledSystems(), this); }

EventSystem* EventSystem::Current() {
  return EnabledSystems().empty() ? nullptr : EnabledSystems().back();
}

void EventSystem::OnEnable() { EnabledSystems().push_back(this); }

void EventSystem::OnDisable() { std::erase(EnabledSystems(), this); }

void EventSystem::Update() {
  // Only the current system takes samples, so two enabled systems can't both dispatch the same
  // input.
  if (Current() != this || source_ == nullptr) return;
  samples_.clear();
  source_->TakeSamples(samples_);
  for (const PointerSample& sample : samples_) Process(sample);
}

const PointerEventData* EventSystem::PointerData(int pointerId) const {
  auto found = pointers_.find(pointerId);
  return found == pointers_.end() ? nullptr : &found->second;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  const PointerEventData* data = PointerData(pointerId);
  // False for a pointer that has sent no sample and for one that was lifted, as lifting clears
  // pointerEnter.
  return data != nullptr && static_cast<bool>(data->pointerEnter);
}

void EventSystem::RaycastAll(Vector2 position, std::vector<RaycastResult>& results) const {
  GraphicRaycaster::RaycastAll(position, results);
}

void EventSystem::Process(const PointerSample& sample) {
  if (sample.phase == PointerSample::Phase::Submit) {
    Submit();
    return;
  }
  // Raycasts look at rects, so pending layout has to be settled first. Running it for each sample
  // also covers changes made by the handlers of the one before.
  Canvas::ForceUpdateCanvases();
  auto [entry, isNew] = pointers_.try_emplace(sample.pointerId);
  PointerEventData& data = entry->second;
  data.pointerId = sample.pointerId;
  // A new pointer has no previous position; starting from its own keeps the first delta at zero
  // instead of a jump from the origin.
  if (isNew) data.position = sample.position;
  Refresh(data, sample.position);
  switch (sample.phase) {
    case PointerSample::Phase::Down:
      // A touch can go down without having moved there, so the enter calls are made before the
      // press.
      EnterAndExit(data, data.pointerCurrentRaycast.gameObject);
      Press(data);
      break;
    case PointerSample::Phase::Move:
      EnterAndExit(data, data.pointerCurrentRaycast.gameObject);
      MoveOrDrag(data);
      break;
    case PointerSample::Phase::Up:
    case PointerSample::Phase::Cancel:
      // The last stretch of movement still counts: it can pass the threshold and start a drag,
      // which then prevents the click in Release.
      MoveOrDrag(data);
      Release(data, sample.phase == PointerSample::Phase::Cancel);
      // A lifted touch is nowhere.
      EnterAndExit(data, {});
      break;
    case PointerSample::Phase::Scroll:
      EnterAndExit(data, data.pointerCurrentRaycast.gameObject);
      Scroll(data, sample.scrollDelta);
      break;
    case PointerSample::Phase::Submit:
      break;
  }
}

void EventSystem::Refresh(PointerEventData& data, Vector2 position) {
  data.delta = position - data.position;
  data.position = position;
  std::vector<RaycastResult> hits;
  RaycastAll(position, hits);
  // Only the first hit matters to the handlers; empty space leaves a default result without an
  // object.
  data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

void EventSystem::EnterAndExit(PointerEventData& data, const Ref<SceneObject>& target) {
  // An empty target that equals pointerEnter still goes on while hovered holds objects, so that
  // those receive their exit.
  if (target == data.pointerEnter && (target || data.hovered.empty())) return;
  const std::vector<Ref<SceneObject>> entering = SelfAndParents(target);
  // Exit what the new target is not under, nearest first.
  for (const Ref<SceneObject>& old : std::vector(data.hovered)) {
    // Objects above both the old and the new target stay entered and hear nothing. Moving from one
    // child to its sibling exits the first and enters the second, while their parent is left
    // alone. The loop runs over a copy because handlers receive data and could change it.
    if (!Contains(entering, old)) {
      ExecuteEvents::Execute<IPointerExitHandler>(old, data, &IPointerExitHandler::OnPointerExit);
    }
  }
  const std::vector<Ref<SceneObject>> previous = data.hovered;
  // Exit handlers above still saw the old target; enter handlers below see the new one.
  data.pointerEnter = target;
  data.hovered = entering;
  // Walks the chain backwards, so parents are entered before their children.
  for (auto it = entering.rbegin(); it != entering.rend(); ++it) {
    if (!Contains(previous, *it)) {
      ExecuteEvents::Execute<IPointerEnterHandler>(*it, data,
                                                   &IPointerEnterHandler::OnPointerEnter);
    }
  }
}

void EventSystem::Press(PointerEventData& data) {
  const Ref<SceneObject> hit = data.pointerCurrentRaycast.gameObject;
  data.eligibleForClick = true;
  data.delta = {};
  data.dragging = false;
  data.used = false;
  data.pressPosition = data.position;
  data.pointerPressRaycast = data.pointerCurrentRaycast;
  Ref<SceneObject> pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
      hit, data, &IPointerDownHandler::OnPointerDown);
  // An object that handles clicks but not pointer down still has to count as pressed, or Release
  // would find nothing to click.
  if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
  const double now = Time::UnscaledTime();
  // Clicks are counted at press time. A third press on the same object, each within
  // kMultiClickSeconds of the last, gives 3; another object or a longer pause starts again at 1.
  if (pressed && pressed == data.lastPress && now - data.clickTime < kMultiClickSeconds) {
    ++data.clickCount;
  } else {
    data.clickCount = 1;
  }
  data.clickTime = now;
  data.pointerPress = pressed;
  data.lastPress = pressed;
  data.rawPointerPress = hit;
  // Only a candidate: no drag call is made until the pointer has moved far enough.
  data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
}

void EventSystem::MoveOrDrag(PointerEventData& data) {
  if (!data.pointerDrag) return;
  if (!data.dragging) {
    const Vector2 moved = data.position - data.pressPosition;
    // Measured from the press position, so slow movement adds up: with a threshold of 10, steps of
    // 3 pixels start the drag at 12. Once dragging, this check is skipped and moving back doesn't
    // end the drag.
    if (std::hypot(moved.x, moved.y) < static_cast<float>(dragThreshold_)) return;
    // The handler runs while dragging is still false.
    ExecuteEvents::Execute<IBeginDragHandler>(data.pointerDrag, data,
                                              &IBeginDragHandler::OnBeginDrag);
    data.dragging = true;
    // A drag is no click: the pressed object lets go.
    if (data.pointerPress && !(data.pointerPress == data.pointerDrag)) {
      ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress, data,
                                                &IPointerUpHandler::OnPointerUp);
      data.pointerPress = nullptr;
    }
    // Needed even when the pressed object is the dragged one and so keeps its press.
    data.eligibleForClick = false;
  }
  // The sample that begins a drag also delivers its first OnDrag.
  ExecuteEvents::Execute<IDragHandler>(data.pointerDrag, data, &IDragHandler::OnDrag);
}

void EventSystem::Release(PointerEventData& data, bool cancelled) {
  // Sent for a cancelled pointer too, so the pressed object can end its pressed state.
  ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress, data,
                                            &IPointerUpHandler::OnPointerUp);
  const Ref<SceneObject> hit = data.pointerCurrentRaycast.gameObject;
  const Ref<SceneObject> clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
  // A click needs the release to resolve to the same handler as the press; letting go over another
  // object gives none.
  if (!cancelled && data.eligibleForClick && data.pointerPress &&
      data.pointerPress == clickHandler) {
    ExecuteEvents::Execute<IPointerClickHandler>(data.pointerPress, data,
                                                 &IPointerClickHandler::OnPointerClick);
  }
  if (data.pointerDrag && data.dragging) {
    // The drop comes before the end of the drag, so its receiver is told while pointerDrag is
    // still set. A cancelled drag ends without a drop.
    if (!cancelled) {
      ExecuteEvents::ExecuteHierarchy<IDropHandler>(hit, data, &IDropHandler::OnDrop);
    }
    ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag, data, &IEndDragHandler::OnEndDrag);
  }
  // lastPress, clickTime and clickCount are left alone, since the next press needs them to
  // recognize a multiple click.
  data.eligibleForClick = false;
  data.pointerPress = nullptr;
  data.rawPointerPress = nullptr;
  data.pointerDrag = nullptr;
  data.dragging = false;
}

void EventSystem::Scroll(PointerEventData& data, Vector2 scrollDelta) {
  data.scrollDelta = scrollDelta;
  ExecuteEvents::ExecuteHierarchy<IScrollHandler>(data.pointerCurrentRaycast.gameObject, data,
                                                  &IScrollHandler::OnScroll);
  // The amount is valid only during the dispatch, so later events of this pointer don't carry an
  // old scroll.
  data.scrollDelta = {};
}

void EventSystem::Submit() {
  PointerEventData data;
  // Goes to the selected object alone, not up its parents, with fresh event data because no
  // pointer is involved.
  ExecuteEvents::Execute<ISubmitHandler>(selected_, data, &ISubmitHandler::OnSubmit);
}

}  // namespace engine
