/*
 * Combines the canvas groups from a transform up to the root into one alpha, one interactable flag
 * and one raycast flag. The three queries share one upward walk and differ only in how they fold
 * the groups; without groups they give 1 and true.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// Calls visit(group) for the groups that apply to `transform`, nearest
// first, until one ignores its parents.
template <typename Visit>
void ForGroups(const Transform& transform, Visit visit) {
  for (const Transform* at = &transform; at != nullptr; at = at->Parent()) {
    for (const CanvasGroup* group : at->GetSceneObject()->GetComponents<CanvasGroup>()) {
      visit(*group);
      // The group that ignores its parents still counts itself, because the visit comes first.
      if (group->IgnoreParentGroups()) return;
    }
  }
}

}  // namespace

void CanvasGroup::SetAlpha(float alpha) { alpha_ = std::clamp(alpha, 0.0f, 1.0f); }

float CanvasGroup::GroupAlpha(const Transform& transform) {
  float alpha = 1;
  // Two nested groups of 0.5 give 0.25.
  ForGroups(transform, [&](const CanvasGroup& group) { alpha *= group.Alpha(); });
  return alpha;
}

bool CanvasGroup::GroupInteractable(const Transform& transform) {
  bool interactable = true;
  ForGroups(transform,
            [&](const CanvasGroup& group) { interactable = interactable && group.Interactable(); });
  return interactable;
}

bool CanvasGroup::GroupBlocksRaycasts(const Transform& transform) {
  bool blocks = true;
  ForGroups(transform,
            [&](const CanvasGroup& group) { blocks = blocks && group.BlocksRaycasts(); });
  return blocks;
}

}  // namespace engine
