/*
 * Queues layout roots and rebuilds them. A mark climbs from a rect through parents that hold an
 * active controller and stores the last one reached, once. The rebuild takes the whole queue and,
 * for each root still alive, measures and then controls its tree for widths, then does both again
 * for heights. An inactive object cuts its subtree out of both walks.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>

#include "engine/scene/Behaviour.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/ILayoutController.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/ILayoutSelfController.h"

namespace engine {
namespace {

// A component that is not a Behaviour has no enabled state to ask, so it counts as active.
bool IsActiveBehaviour(Component* component) {
  const auto* behaviour = dynamic_cast<const Behaviour*>(component);
  return behaviour == nullptr || behaviour->IsActiveAndEnabled();
}

bool HasController(const Transform& transform) {
  for (Component* component : transform.GetSceneObject()->GetComponents()) {
    if (dynamic_cast<ILayoutController*>(component) && IsActiveBehaviour(component)) return true;
  }
  return false;
}

// Goes down before measuring the object itself, so that an element can use its children's sizes
// for this axis when its own turn comes.
void Measure(const Transform& transform, int axis) {
  if (!transform.GetSceneObject()->ActiveInHierarchy()) return;
  for (const Transform* child : transform.Children()) Measure(*child, axis);
  for (Component* component : transform.GetSceneObject()->GetComponents()) {
    auto* element = dynamic_cast<ILayoutElement*>(component);
    if (element == nullptr || !IsActiveBehaviour(component)) continue;
    axis == 0 ? element->CalculateLayoutInputHorizontal() : element->CalculateLayoutInputVertical();
  }
}

void ControlObject(const Transform& transform, int axis, bool selfControllers) {
  for (Component* component : transform.GetSceneObject()->GetComponents()) {
    auto* controller = dynamic_cast<ILayoutController*>(component);
    if (controller == nullptr || !IsActiveBehaviour(component)) continue;
    if ((dynamic_cast<ILayoutSelfController*>(component) != nullptr) != selfControllers) continue;
    axis == 0 ? controller->SetLayoutHorizontal() : controller->SetLayoutVertical();
  }
}

// An object's own size is settled before its children are placed in it.
void Control(const Transform& transform, int axis) {
  if (!transform.GetSceneObject()->ActiveInHierarchy()) return;
  ControlObject(transform, axis, true);
  ControlObject(transform, axis, false);
  for (const Transform* child : transform.Children()) Control(*child, axis);
}

}  // namespace

std::vector<Ref<RectTransform>>& LayoutRebuilder::Pending() {
  static std::vector<Ref<RectTransform>> pending;
  return pending;
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
  if (rect == nullptr) return;
  RectTransform* root = rect;
  for (Transform* at = rect->Parent(); at != nullptr; at = at->Parent()) {
    auto* parentRect = dynamic_cast<RectTransform*>(at);
    // The chain must be unbroken: with a group A over a plain rect B over a group C, marking a
    // child of C queues C, because B stops the climb.
    if (parentRect == nullptr || !HasController(*parentRect)) break;
    root = parentRect;
  }
  auto& pending = Pending();
  if (std::find(pending.begin(), pending.end(), Ref<RectTransform>(root)) == pending.end()) {
    pending.emplace_back(root);
  }
}

void LayoutRebuilder::RebuildPending() {
  std::vector<Ref<RectTransform>> pending;
  // Swapping empties the shared queue first, so a mark made during a rebuild waits for the next
  // call and does not disturb the vector this loop walks.
  pending.swap(Pending());
  for (const Ref<RectTransform>& root : pending) {
    if (root) ForceRebuildLayoutImmediate(*root);
  }
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
  for (int axis = 0; axis < 2; ++axis) {
    Measure(root, axis);
    Control(root, axis);
  }
}

}  // namespace engine
