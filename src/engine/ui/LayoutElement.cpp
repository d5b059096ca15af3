#include "engine/ui/LayoutElement.h"

#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine {

void LayoutElement::SetIgnoreLayout(bool ignore) {
  ignoreLayout_ = ignore;
  MarkParent();
}

void LayoutElement::SetLayoutPriority(int priority) {
  layoutPriority_ = priority;
  MarkParent();
}

void LayoutElement::Set(float& field, float value) {
  field = value;
  MarkParent();
}

void LayoutElement::OnEnable() { MarkParent(); }

void LayoutElement::OnDisable() { MarkParent(); }

// The sizes matter to the group above, which the rebuild reaches from here.
void LayoutElement::MarkParent() {
  if (GetSceneObject() == nullptr) return;
  LayoutRebuilder::MarkLayoutForRebuild(GetSceneObject()->GetRectTransform());
}

}  // namespace engine
