/*
 * Builds a copy of the stored hierarchy, then extends the name the build gave its root.
 */
#include "engine/assets/ObjectTemplate.h"

#include "engine/assets/TemplateBuilder.h"

namespace engine {

SceneObject* ObjectTemplate::Instantiate(Transform* parent) const {
  SceneObject* copy = TemplateBuilder::Build(root_, parent);
  copy->SetName(copy->Name() + "(Clone)");
  return copy;
}

}  // namespace engine
