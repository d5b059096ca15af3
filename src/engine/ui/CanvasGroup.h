#pragma once

#include "engine/scene/Component.h"

namespace engine {

class Transform;

// Alpha, interactivity and hits for everything below it, multiplied down
// the hierarchy until a group that ignores its parents.
class CanvasGroup final : public Component {
 public:
  float Alpha() const { return alpha_; }
  void SetAlpha(float alpha);
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable) { interactable_ = interactable; }
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }
  bool IgnoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool ignore) { ignoreParentGroups_ = ignore; }

  // What the groups from `transform` upwards make of it.
  static float GroupAlpha(const Transform& transform);
  static bool GroupInteractable(const Transform& transform);
  static bool GroupBlocksRaycasts(const Transform& transform);

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace engine
