/*
 * Builds each stored root, in order, as a separate hierarchy without a parent.
 */
#include "engine/assets/SceneAsset.h"

#include "engine/assets/TemplateBuilder.h"

namespace engine {

void SceneAsset::Build() const {
  for (const TemplateNode& root : roots_) TemplateBuilder::Build(root);
}

}  // namespace engine
