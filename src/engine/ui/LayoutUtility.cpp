/*
 * Finds the size of a rect from the layout elements on its own object. The three getters hand
 * Resolve a reader for one size and axis, and Resolve picks the winning value, or the fallback of
 * 0 if no element offers one.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>
#include <limits>

#include "engine/scene/Behaviour.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/ILayoutElement.h"

namespace engine {
namespace {

// Elements giving 50 at priority 0, and 30 and 40 at priority 1, resolve to 40: the higher
// priority replaces the 50, and the tie keeps the larger value.
template <typename Read>
float Resolve(const RectTransform& rect, Read read, float fallback) {
  float value = fallback;
  int bestPriority = std::numeric_limits<int>::min();
  for (Component* component : rect.GetSceneObject()->GetComponents()) {
    const auto* element = dynamic_cast<const ILayoutElement*>(component);
    const auto* behaviour = dynamic_cast<const Behaviour*>(component);
    if (element == nullptr || (behaviour && !behaviour->Enabled())) continue;
    const float candidate = read(*element);
    // A negative size means the element has none to give. It is skipped before its priority
    // counts, so it cannot hide a lower element's value.
    if (candidate < 0) continue;
    const int priority = element->LayoutPriority();
    if (priority > bestPriority) {
      bestPriority = priority;
      value = candidate;
    } else if (priority == bestPriority) {
      value = std::max(value, candidate);
    }
  }
  return value;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
  return axis == 0 ? Resolve(
                         rect, [](const ILayoutElement& e) { return e.MinWidth(); }, 0)
                   : Resolve(
                         rect, [](const ILayoutElement& e) { return e.MinHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
  const float preferred =
      axis == 0 ? Resolve(
                      rect, [](const ILayoutElement& e) { return e.PreferredWidth(); }, 0)
                : Resolve(
                      rect, [](const ILayoutElement& e) { return e.PreferredHeight(); }, 0);
  return std::max(preferred, GetMinSize(rect, axis));
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
  return axis == 0 ? Resolve(
                         rect, [](const ILayoutElement& e) { return e.FlexibleWidth(); }, 0)
                   : Resolve(
                         rect, [](const ILayoutElement& e) { return e.FlexibleHeight(); }, 0);
}

}  // namespace engine
